// Small helpers shared by the Windows file operations: the hidden name a new file takes beside
// its target, and whether a descriptor is a file on a disk.
#pragma once

#include <cstdint>
#include <string>
#include <system_error>
#include <windows.h>

#include "platform/internal/error_of.hpp"
#include "platform/internal/save_steps.hpp"

namespace vesk42::file_system {

/// Why a path Windows cannot find is not there: a file where a folder should be is said as such.
std::error_code not_found(const std::string& path, DWORD code);

/// A hidden name beside the target that nobody can guess, short enough for a folder entry
/// whatever the target's length: "." and the target's name, cut where it must be, then "." and
/// 16 random letters.
std::string hidden_path(const Target& target);

/// A hidden name beside the target that nobody can guess, ending as the target's name does:
/// "." and 16 random letters, then "." and the name, cut at its front where it would not fit, to
/// no more than the name's own length.
std::string hidden_probe_path(const Target& target);

/// A file time (hundreds of nanoseconds since 1601-01-01 UTC) in seconds since 1970-01-01 UTC.
constexpr std::int64_t seconds_since_1970(const FILETIME& time) {
  const std::uint64_t ticks = (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
  return static_cast<std::int64_t>(ticks / 10'000'000) - 11'644'473'600;
}

/// Removes the file `native`, and makes sure it has gone: a share may let a file that was open a
/// moment ago go only a while later, and Wine removes a file as its last handle closes without
/// telling whether it could. Tried again while the file stays, as long as the platform waits.
bool remove_file(const std::wstring& native);

/// True for a descriptor of a file on a disk, not a device.
bool on_disk(int fd);

}  // namespace vesk42::file_system
