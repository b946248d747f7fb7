// Saving a file so that it is either wholly replaced or left exactly as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <system_error>

#include "platform/file_system.hpp"

namespace vesk42 {

using file_system::Existing;

/// Tells, before there is anything to save, why a save to `target` would fail, by rehearsing it:
/// the new file is made in the target's folder with `room` bytes set aside (a file written in
/// place gets them beyond its end, its bytes unchanged), the target's name is tried under hidden
/// names where no file has it yet, and all of it is undone, leaving the folder as it was. The
/// target's own name is never made. With `Existing::keep`, a file there already is refused too.
std::error_code check_save(const std::string& target, Existing existing, std::uint64_t room);

/// Writes the content through `write` into a new file beside `target` (beside the file a symbolic
/// link leads to), syncs it and only then puts it in the target's place, keeping the permission
/// bits, group and owner of the file it replaces. On any failure the new file is discarded, the
/// target is untouched and the reason is returned. Where the directory does not allow a
/// replacement but the file may be written, the file is written where it is. A device or a FIFO
/// is written where it is; a record (a regular file) is replaced only with `Existing::replace`.
std::error_code save_atomically(const std::string& target, Existing existing,
                                const std::function<void(std::ostream&)>& write);

}  // namespace vesk42
