// Saving a file so that it is either wholly replaced or left exactly as it was.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <system_error>

namespace vesk42 {

/// Writes the content through `write` into a new file beside `target` (beside the file a symbolic
/// link leads to), syncs it and only then puts it in the target's place, keeping the permission
/// bits, group and owner of the file it replaces. On any failure the new file is discarded, the
/// target is untouched and the reason is returned. Where the directory does not allow a
/// replacement but the file may be written, the file is written where it is.
std::error_code save_atomically(const std::string& target,
                                const std::function<void(std::ostream&)>& write);

}  // namespace vesk42
