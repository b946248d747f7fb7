// The table's rows as a spreadsheet and a CSV reader take them: fields quoted where RFC 4180 says,
// and no typed name that a spreadsheet would run as a formula.
#include "console/result_table.hpp"

#include <gtest/gtest.h>
#include <sstream>

namespace vesk42 {
namespace {

// Builds single table rows in memory and compares them, whole or by their first fields, with text
// spelled out here. The header and a plain row are checked to the last byte, record end included;
// the quoting cases look only at the front of the row.
const std::string kEnd(kRecordEnd);

std::string row_of(std::string_view file, Respondent who) {
  RunRecord record;
  record.respondent = std::move(who);
  record.answers.fill(3);
  record.scores = score(record.answers);
  std::ostringstream out;
  write_table_row(out, file, record);
  return out.str();
}

TEST(ResultTable, TheHeaderNamesEveryColumnInOrder) {
  std::ostringstream out;
  write_table_header(out);
  std::string want = "file,first_name,last_name,date";
  for (int i = 1; i <= 42; ++i) {
    want += ",q" + std::to_string(i);
  }
  want += ",depression,stress,anxiety,depression_band,stress_band,anxiety_band" + kEnd;
  EXPECT_EQ(out.str(), want);
}

TEST(ResultTable, ARowHoldsTheAnswersScoresAndBands) {
  std::string want = "p017.txt,Ilka,Varnsdottir,13/12/2026";
  for (int i = 1; i <= 42; ++i) {
    want += ",3";
  }
  // Every answer is 3 and a scale sums 14 of them, so each score is 14 * 3 = 42.
  want += ",42,42,42,Extremely Severe,Extremely Severe,Extremely Severe" + kEnd;
  EXPECT_EQ(row_of("p017.txt", {"Ilka", "Varnsdottir", "13/12/2026"}), want);
}

struct Field {
  std::string typed;
  std::string written;
};

TEST(ResultTable, TextFieldsAreQuotedAndDefusedAsNeeded) {
  // The apostrophe goes in before the quoting, so it lands inside the quotes. Only a leading
  // character calls for it: a=b stays as it is.
  const Field fields[] = {
      {"Z\xC3\xB6\xE6\x9D\xB1", "Z\xC3\xB6\xE6\x9D\xB1"},  // UTF-8 as stored
      {"a,b", "\"a,b\""},
      {"say\"hi\"", "\"say\"\"hi\"\"\""},
      {"=1+1", "'=1+1"},
      {"+4", "'+4"},
      {"-2", "'-2"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"=HYPERLINK(\"x\",1)", "\"'=HYPERLINK(\"\"x\"\",1)\""},
      {"\rx", "\"'\rx\""},
      {"a=b", "a=b"},
  };
  // Each text is tried as the file name and as the first name; the comma and next field in the
  // expected start prove that nothing trails it.
  for (const Field& f : fields) {
    const std::string row = row_of(f.typed, {"Ilka", "Varnsdottir", "13/12/2026"});
    EXPECT_TRUE(row.starts_with(f.written + ",Ilka,")) << row.substr(0, 40);
    const std::string as_name = row_of("p.txt", {f.typed, "Varnsdottir", "13/12/2026"});
    EXPECT_TRUE(as_name.starts_with("p.txt," + f.written + ",Varnsdottir,"))
        << as_name.substr(0, 40);
  }
}

}  // namespace
}  // namespace vesk42
