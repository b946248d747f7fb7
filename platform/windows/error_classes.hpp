// Error codes on Windows grouped by what they mean to a save, each group named once: every place
// that takes a failure
// for something other than a failure asks one of these.
#pragma once

#include <windows.h>

namespace vesk42::file_system {

/// The folder is there, and holds no file of that name (any longer).
inline bool no_such_file(DWORD code) {
  return code == ERROR_FILE_NOT_FOUND;
}

/// Nothing there (any longer), in the folder or the path to it.
inline bool absent(DWORD code) {
  return no_such_file(code) || code == ERROR_PATH_NOT_FOUND;
}

/// A file or folder of that name is there already.
inline bool already_there(DWORD code) {
  return code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS;
}

/// Another program holds the file for a moment (a virus scanner, an indexer) or for as long as
/// it shows it (a spreadsheet): the save tries again for about two seconds before it gives up.
inline bool held_by_another_program(DWORD code) {
  return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
}

/// Another run replacing the same file at the same moment: the file is moved aside or about to
/// be deleted for an instant. Tried again like a held file.
inline bool replaced_by_another_run(DWORD code) {
  return code == ERROR_ACCESS_DENIED || no_such_file(code) ||
         code == ERROR_UNABLE_TO_MOVE_REPLACEMENT || code == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

/// A pipe whose reader has gone, told as on every other system.
inline bool reader_gone(DWORD code) {
  return code == ERROR_NO_DATA || code == ERROR_BROKEN_PIPE;
}

}  // namespace vesk42::file_system
