// `--summary`: every record counted as it is read, and the page written once all are read.
#include "command/summary_command.hpp"

#include "diagnostics/shown_name.hpp"
#include "diagnostics/tell.hpp"
#include "study/page/summary_page.hpp"
#include "study/study_reader.hpp"
#include "study/summary.hpp"

namespace vesk42 {

int run_summary(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  StudySummary summary(arguments);
  StudyVisitor visitor;
  visitor.listed = [&](std::size_t count) { summary.expect(count); };
  visitor.record = [&](const std::string& file, std::size_t number, const RunRecord& record,
                       std::optional<std::int64_t> saved) {
    // A copy of a record is no fault of the study's, and --table keeps its row: a note.
    if (const std::optional<std::size_t> first = summary.add(number, record, saved)) {
      tell(out, err,
           shown_name(file) + ": same record as " + shown_name(summary.files().name(*first)) +
               "; counted once");
    }
  };
  visitor.unread = [&](const std::string& file, const std::string& reason) {
    summary.unread(file, reason);
  };
  visitor.left_out = [&](const std::string& file, const std::string& reason) {
    summary.left_out(file, reason);
  };
  visitor.unsaved_run = [&](const std::string&) { summary.unsaved_run(); };
  const int status = read_study(arguments, out, err, visitor, summary.files());
  write_summary_page(out, summary);
  return status;
}

}  // namespace vesk42
