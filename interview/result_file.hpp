// Saves the result file.
#pragma once

#include <string>
#include <system_error>

#include "platform/atomic_save.hpp"
#include "record/run_record.hpp"

namespace vesk42 {

/// Tells, before the first question, why saving a record to `path` would fail: as the save
/// would, with room set aside for the shortest record there can be. Where `found` is given, it
/// takes what is there now.
std::error_code check_result_file(const std::string& path, Existing existing,
                                  FoundThere* found = nullptr);

/// Replaces `path` with the record, atomically and readable by its owner only; on failure the
/// earlier file stays as it was and the reason is returned. With `Existing::keep` a record
/// already at `path` is not replaced: that is the failure.
std::error_code save_result_file(const std::string& path, const RunRecord& record,
                                 Existing existing = Existing::replace);

}  // namespace vesk42
