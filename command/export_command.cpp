// `--export`: the script's rows written as the files are read, counted as the table counts.
#include "command/export_command.hpp"

#include "diagnostics/shown_name.hpp"
#include "diagnostics/tell.hpp"
#include "study/counted_reading.hpp"
#include "study/r_script.hpp"
#include "study/spss_syntax.hpp"

namespace vesk42 {

// Turns saved results into a script by handing read_counted a callback that writes each record as
// it comes, so neither function keeps the records themselves. The R script takes one pass between
// its start and its end. The SPSS syntax states its layout ahead of the rows, so one pass measures
// and a second writes.
int run_export(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  write_r_start(out);
  const int status = read_counted(
      arguments, out, err,
      [&](const std::string& file, const RunRecord& record, std::optional<std::int64_t> saved,
          const Counting& counting) { write_r_row(out, file, record, saved, counting); });
  // Written whatever the status, so a script with files left out still gets its end.
  write_r_end(out);
  return status;
}

int run_spss_export(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err) {
  SpssLayout layout;
  // The first reading tells nothing: the second tells what the table would.
  std::ostream silent(nullptr);
  // The status is dropped: the one returned comes from the second reading, whose rows are the ones
  // written.
  read_counted(
      arguments, silent, silent,
      [&](const std::string& file, const RunRecord& record, std::optional<std::int64_t> saved,
          const Counting& counting) { layout.measure(spss_row(file, record, saved, counting)); });
  layout.write_start(out);
  bool changed = false;
  const int status = read_counted(
      arguments, out, err,
      [&](const std::string& file, const RunRecord& record, std::optional<std::int64_t> saved,
          const Counting& counting) {
        const SpssRow row = spss_row(file, record, saved, counting);
        if (!layout.write_row(out, row)) {
          tell(out, err,
               shown_name(file) +
                   ": changed while the study was read twice; left out of the syntax");
          // The callback returns nothing to read_counted, so a refused row is remembered here.
          changed = true;
        } else if (row.cut) {
          tell(out, err,
               shown_name(file) + ": a name longer than the " + std::to_string(kLongestSpssString) +
                   " bytes a string holds in SPSS and PSPP; cut to them in the syntax");
        }
      });
  SpssLayout::write_end(out);
  // A refused row gives 1 even where status is 0; a cut name alone leaves status as it is.
  return changed ? 1 : status;
}

}  // namespace vesk42
