// Records saved by earlier versions, of every kind, read back to the very rows they gave then:
// the result file's format is a promise to every record already kept.
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>

#include "record/result_reader.hpp"
#include "study/records_seen.hpp"
#include "study/result_table.hpp"

namespace vesk42 {
namespace {

const std::string kStored = VESK42_STORED_RECORDS;

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(StoredRecords, ReadBackToTheRowsTheyGaveWhenSaved) {
  // rows.csv: the table of the folder made when the records were saved, each row as the table
  // writes it, with its saved time left empty (a checkout gives every file a time of its own).
  // A record whose answers stopped early has empty cells for the items never answered and its
  // scores and bands, since the table no longer counts what was not answered: the records are
  // read as they always were, only their rows say less.
  // The last two columns, added since: whether the summary counts the record (complete, in range,
  // and no copy of a record read before it in the table's order), and a copy's first file.
  std::istringstream rows(read_bytes(kStored + "/rows.csv"));
  RecordsSeen seen;
  StudyFiles files;
  int read = 0;
  for (std::string row; std::getline(rows, row);) {
    row.pop_back();  // the CR of the row's CR LF
    const std::string file = row.substr(0, row.find(','));
    SCOPED_TRACE(file);
    RunRecord record;
    const auto wrong = read_result_text(read_bytes(kStored + "/" + file), record);
    ASSERT_FALSE(wrong) << "line " << wrong->line << ": " << wrong->what;
    std::ostringstream table;
    write_table_row(table, file, record, std::nullopt,
                    seen.counting_of(record, files.add(file), files));
    EXPECT_EQ(table.str(), row + std::string(kRecordEnd));
    ++read;
  }
  EXPECT_GT(read, 0) << "no stored record was read";
}

}  // namespace
}  // namespace vesk42
