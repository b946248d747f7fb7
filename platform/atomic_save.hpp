// Saving a file so that it is either wholly replaced or left exactly as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>

namespace vesk42 {

namespace file_system {

/// Reasons of this program's own, for failures the system's wording would mislead about.
enum class SaveError {
  file_in_use = 1,  ///< another program holds the file open and does not let it be replaced
  already_exists,   ///< a record is there already, and this save may not replace it
  no_reader,        ///< a FIFO that no program is reading
  device,           ///< a device that is no place for a result (Windows' CON, COM1, ...)
  empty_file,       ///< an empty file is there: no record, but nothing this save may take over
  unfit_name,       ///< the folder exists, but its file system cannot hold a file of that name
  socket,           ///< a socket, which no file can be written to
  fifo,             ///< a FIFO where a regular file was expected
  no_renames,       ///< the folder renames no file of this program's (Wine through smbnetfs)
};

/// What a save does with a regular file already at the target: another respondent's record,
/// unless the usual file or the operator says it may go.
enum class Existing { replace, keep };
const std::error_category& save_error_category();
inline std::error_code make_error_code(SaveError e) {
  return {static_cast<int>(e), save_error_category()};
}

/// The bytes that `bytes` of text holding `line_ends` line feeds take in a file the save writes:
/// the same on Linux; on Windows, whose text mode stores each line feed as CR LF, one more a line.
std::uint64_t stored_size(std::uint64_t bytes, std::uint64_t line_ends);

}  // namespace file_system

using file_system::Existing;
using file_system::stored_size;

/// What a rehearsal found under the target's name, for the words that go with its outcome.
struct FoundThere {
  /// A regular file, or nothing yet: a name a folder's listing shows. Not so for a device, a
  /// FIFO, or a name that stands for one of the program's own open files.
  bool file = true;
  /// When the regular file there was last written, in seconds since 1970-01-01 00:00 UTC, where
  /// there is one and the system tells.
  std::optional<std::int64_t> modified;
};

/// Tells, before there is anything to save, why a save to `target` would fail, by rehearsing it:
/// the new file is made in the target's folder with `room` bytes set aside (a file written in
/// place gets them beyond its end, its bytes unchanged), the target's name is tried under hidden
/// names where no file has it yet, and all of it is undone, leaving the folder as it was. The
/// target's own name is never made. With `Existing::keep`, a file there already is refused too.
/// Where `found` is given, it takes what was there, whatever the outcome.
std::error_code rehearse_save(const std::string& target, Existing existing, std::uint64_t room,
                              FoundThere* found = nullptr);

/// Writes the content through `write` into a new file beside `target` (beside the file a symbolic
/// link leads to), syncs it and only then puts it in the target's place, keeping the permission
/// bits, group and owner of the file it replaces. On any failure the new file is discarded, the
/// target is untouched and the reason is returned. Where the directory does not allow a
/// replacement but the file may be written, the file is written where it is. A device or a FIFO
/// is written where it is; a record (a regular file) is replaced only with `Existing::replace`.
std::error_code save_atomically(const std::string& target, Existing existing,
                                const std::function<void(std::ostream&)>& write);

}  // namespace vesk42

template <>
struct std::is_error_code_enum<vesk42::file_system::SaveError> : std::true_type {};
