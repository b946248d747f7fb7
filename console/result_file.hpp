// Saves the result file.
#pragma once

#include <string>
#include <system_error>

#include "console/run_record.hpp"

namespace vesk42 {

/// Replaces `path` with the record, atomically and readable by its owner only; on failure the
/// earlier file stays as it was and the reason is returned.
std::error_code save_result_file(const std::string& path, const RunRecord& record);

}  // namespace vesk42
