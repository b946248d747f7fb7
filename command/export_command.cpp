// `--export=r`: the script's rows written as the files are read, counted as the table counts.
#include "command/export_command.hpp"

#include "study/r_script.hpp"
#include "study/records_seen.hpp"
#include "study/study_reader.hpp"

namespace vesk42 {

int run_export(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  write_r_start(out);
  StudyVisitor visitor;
  RecordsSeen seen;
  StudyFiles files;
  visitor.listed = [&](std::size_t count) { seen.expect(count); };
  visitor.record = [&](const std::string& file, std::size_t number, const RunRecord& record,
                       std::optional<std::int64_t> saved) {
    write_r_row(out, file, record, saved, seen.counting_of(record, number, files));
  };
  const int status = read_study(arguments, out, err, visitor, files);
  write_r_end(out);
  return status;
}

}  // namespace vesk42
