// Saves the result file in text mode, replacing any earlier one.
#include "console/result_file.hpp"

#include <fstream>

#include "console/result_text.hpp"

namespace vesk42 {

void save_result_file(const std::filesystem::path& path, const RunRecord& record) {
  std::ofstream file(path, std::ios::out | std::ios::trunc);
  write_result_text(file, record);
}

}  // namespace vesk42
