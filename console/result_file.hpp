// Saves the result file.
#pragma once

#include <filesystem>
#include <system_error>

#include "console/run_record.hpp"

namespace vesk42 {

/// Replaces `path` with the record, atomically and readable by its owner only; on failure the
/// earlier file stays as it was and the reason is returned.
std::error_code save_result_file(const std::filesystem::path& path, const RunRecord& record);

}  // namespace vesk42
