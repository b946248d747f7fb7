// Saves the result file.
#pragma once

#include <filesystem>

#include "console/run_record.hpp"

namespace vesk42 {

void save_result_file(const std::filesystem::path& path, const RunRecord& record);

}  // namespace vesk42
