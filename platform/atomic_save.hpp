// Saving a file so that it is either wholly replaced or left exactly as it was.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <system_error>

#include "platform/file_system.hpp"

namespace vesk42 {

using file_system::Existing;

/// Tells, before there is anything to save, why a save to `target` would fail: the folder is
/// missing or is no folder, the target is a folder, neither the folder nor the file may be
/// written, or (with `Existing::keep`) a record is there already. It judges by the save's own
/// rules and writes nothing.
std::error_code check_save(const std::string& target, Existing existing);

/// Writes the content through `write` into a new file beside `target` (beside the file a symbolic
/// link leads to), syncs it and only then puts it in the target's place, keeping the permission
/// bits, group and owner of the file it replaces. On any failure the new file is discarded, the
/// target is untouched and the reason is returned. Where the directory does not allow a
/// replacement but the file may be written, the file is written where it is. A device or a FIFO
/// is written where it is; a record (a regular file) is replaced only with `Existing::replace`.
std::error_code save_atomically(const std::string& target, Existing existing,
                                const std::function<void(std::ostream&)>& write);

}  // namespace vesk42
