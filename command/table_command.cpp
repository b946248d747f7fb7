// `--table`: a row for each record as soon as its file is read.
#include "command/table_command.hpp"

#include "study/counted_reading.hpp"
#include "study/result_table.hpp"

namespace vesk42 {

int run_table(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  write_table_header(out);
  out.flush();
  return read_counted(arguments, out, err,
                      [&](const std::string& file, const RunRecord& record,
                          std::optional<std::int64_t> saved, const Counting& counting) {
                        write_table_row(out, file, record, saved, counting);
                        // On its way at once: a later file that fails, or never ends, costs this
                        // row nothing.
                        out.flush();
                      });
}

}  // namespace vesk42
