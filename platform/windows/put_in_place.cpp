// Putting a save's new file in the target's place on Windows: a move that never replaces a
// record unasked, or ReplaceFileW, which keeps the earlier file's attributes and access rules.
#include <cerrno>
#include <io.h>
#include <string>
#include <windows.h>

#include "platform/internal/patience.hpp"
#include "platform/internal/save_steps.hpp"
#include "platform/windows/calls.hpp"
#include "platform/windows/error_classes.hpp"
#include "platform/windows/names.hpp"

namespace vesk42::file_system {
namespace {

// Tried again while another program holds the file (a virus scanner or an indexer opens a new
// file for a moment) or another run's save has it moved aside, as long as the platform waits.
template <typename Call>
std::error_code retry_while_held(Call call) {
  DWORD code = 0;
  const auto attempt = [&] {
    const bool done = call();
    code = done ? 0 : ::GetLastError();
    return done;
  };
  const auto passing = [&](bool done) {
    return !done && (held_by_another_program(code) || replaced_by_another_run(code));
  };
  return persist(Wait::let_go, attempt, passing) ? std::error_code{} : windows_error(code);
}

std::error_code close_file(WrittenFile& file) {
  const int fd = file.fd;
  file.fd = -1;
  return ::_close(fd) == 0 ? std::error_code{} : error_of(errno);
}

}  // namespace

std::error_code put_in_place(const Target& target, WrittenFile& file, Existing existing) {
  if (const std::error_code closed = close_file(file); closed || file.in_place) {
    return closed;
  }
  std::wstring from;
  std::wstring to;
  if (const std::error_code error = native_path(file.temporary_name, from)) {
    return error;
  }
  if (const std::error_code error = native_path(target.path, to)) {
    return error;
  }
  // A new file takes its name in one move: over whatever another run put there meanwhile, or,
  // where records are kept, never over anything.
  const DWORD move_flags =
      MOVEFILE_WRITE_THROUGH | (existing == Existing::replace ? MOVEFILE_REPLACE_EXISTING : 0);
  const auto move_in = [&] { return ::MoveFileExW(from.c_str(), to.c_str(), move_flags) != 0; };
  const auto replace = [&] {
    // Asked first whether the file may be replaced at all: a replacement refused for a file held
    // open can leave a stray temporary file behind (Wine's does).
    const HANDLE probe =
        ::CreateFileW(to.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
      // Another run saving at the same moment has the file moved aside: the new file takes the
      // name as a new one would.
      return no_such_file(::GetLastError()) && move_in();
    }
    ::CloseHandle(probe);
    return ::ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                          nullptr, nullptr) != 0;
  };
  // Without leave to replace, whatever was found at the start, only the move that never replaces.
  std::error_code error = target.exists() && existing == Existing::replace
                              ? retry_while_held(replace)
                              : retry_while_held(move_in);
  if (error == std::errc::file_exists && existing == Existing::keep) {
    error = SaveError::already_exists;
  }
  if (!error) {
    file.temporary_name.clear();
  }
  return error;
}

// The replacement is written through to the disk already.
void sync_directory(WrittenFile& file) {
  if (file.fd >= 0) {
    ::_close(file.fd);
    file.fd = -1;
  }
}

}  // namespace vesk42::file_system
