// Each file read whole, checked, and given its row; one bad file costs only its own row.
#include "console/table_command.hpp"

#include "console/result_reader.hpp"
#include "console/result_table.hpp"
#include "platform/file_system.hpp"

namespace vesk42 {

int run_table(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
  write_table_header(out);
  int status = 0;
  std::string content;
  for (const std::string& file : files) {
    if (const std::error_code error = file_system::read_whole_file(file, content)) {
      err << "vesk42: " << file << ": " << error.message() << std::endl;
      status = 1;
      continue;
    }
    RunRecord record;
    if (const auto wrong = read_result_text(content, record)) {
      err << "vesk42: " << file << ": line " << wrong->line << ": " << wrong->what << std::endl;
      status = 1;
      continue;
    }
    write_table_row(out, file, record);
  }
  return status;
}

}  // namespace vesk42
