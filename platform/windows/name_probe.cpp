// Trying the target's name on Windows before the first question, under a hidden name of the
// probe's own, and the rename that puts a record in place.
#include <string>
#include <windows.h>

#include "platform/internal/save_steps.hpp"
#include "platform/windows/calls.hpp"
#include "platform/windows/error_classes.hpp"
#include "platform/windows/names.hpp"

namespace vesk42::file_system {

std::error_code try_name(const Target& target, const WrittenFile&) {
  // Under a hidden name that ends as the target's does (but for a last letter or digit, so that
  // no reader takes it for a record): the target's own name is never made, so no other run,
  // table or folder watcher sees it before the record.
  std::wstring native;
  if (const std::error_code error = native_path(hidden_probe_path(target), native)) {
    return error;
  }
  const HANDLE probe = ::CreateFileW(native.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (probe == INVALID_HANDLE_VALUE) {
    return not_found(target.path, ::GetLastError());
  }
  ::CloseHandle(probe);
  // Renamed once, as the save's new file is put in place: Wine renames a file through a handle
  // it holds open, which a share through smbnetfs refuses every time, after the answers.
  std::wstring renamed;
  std::error_code error = native_path(hidden_probe_path(target), renamed);
  if (!error && ::MoveFileExW(native.c_str(), renamed.c_str(), MOVEFILE_WRITE_THROUGH) == 0) {
    const DWORD code = ::GetLastError();
    error = held_by_another_program(code) ? SaveError::no_renames : windows_error(code);
    renamed.clear();
  }
  // Only this probe's own file is ever removed; one that stays is said, as a save's leftover
  // would be.
  if (!remove_file(renamed.empty() ? native : renamed) && !error) {
    error = SaveError::file_in_use;
  }
  return error;
}

}  // namespace vesk42::file_system
