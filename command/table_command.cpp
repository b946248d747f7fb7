// `--table`: a row for each record as soon as its file is read.
#include "command/table_command.hpp"

#include "study/records_seen.hpp"
#include "study/result_table.hpp"
#include "study/study_reader.hpp"

namespace vesk42 {

int run_table(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  write_table_header(out);
  out.flush();
  StudyVisitor visitor;
  // Decided as the summary decides it, in the same order: a copy is the second file of a record.
  RecordsSeen seen;
  StudyFiles files;
  visitor.listed = [&](std::size_t count) { seen.expect(count); };
  visitor.record = [&](const std::string& file, std::size_t number, const RunRecord& record,
                       std::optional<std::int64_t> saved) {
    write_table_row(out, file, record, saved, seen.counting_of(record, number, files));
    // On its way at once: a later file that fails, or never ends, costs this row nothing.
    out.flush();
  };
  return read_study(arguments, out, err, visitor, files);
}

}  // namespace vesk42
