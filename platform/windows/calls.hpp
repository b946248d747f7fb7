// Small helpers shared by the Windows file operations: the hidden name a new file takes beside
// its target, and whether a descriptor is a file on a disk.
#pragma once

#include <string>
#include <system_error>
#include <windows.h>

#include "platform/error_of.hpp"
#include "platform/save_steps.hpp"

namespace vesk42::file_system {

/// Why a path Windows cannot find is not there: a file where a folder should be is said as such.
std::error_code not_found(const std::string& path, DWORD code);

/// A hidden name beside the target that nobody can guess, short enough for a folder entry
/// whatever the target's length: "." and the target's name, cut where it must be, then "." and
/// 16 random letters.
std::string hidden_name(const Target& target);

/// A hidden name beside the target that nobody can guess, ending as the target's name does:
/// "." and 16 random letters, then "." and the name, cut at its front where it would not fit, to
/// no more than the name's own length.
std::string hidden_probe_name(const Target& target);

/// True for a descriptor of a file on a disk, not a device.
bool on_disk(int fd);

}  // namespace vesk42::file_system
