// The user's own private folder on the local disk where a record is kept whose save failed.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace vesk42::file_system {

/// Finds, and makes where it is missing, the folder for records whose save failed: on Linux
/// vesk42/rescued in $XDG_STATE_HOME (or ~/.local/state), on Windows vesk42\rescued in
/// %LOCALAPPDATA%; each folder made is readable by its owner only. `folder` takes the path, or the
/// one that could not be made.
std::error_code rescue_folder(std::string& folder);

/// The command that moves the file `from` to `to` without replacing a file there, quoted as the
/// system's shell takes it: "mv -n 'from' 'to'" on Linux, "move "from" "to"" on Windows.
std::string move_command(std::string_view from, std::string_view to);

}  // namespace vesk42::file_system
