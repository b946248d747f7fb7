// Putting a save's new file in the target's place on Windows: a move that never replaces a
// record unasked, or ReplaceFileW, which keeps the earlier file's attributes and access rules.
#include <array>
#include <cerrno>
#include <io.h>
#include <string>
#include <windows.h>

#include "platform/internal/save_steps.hpp"
#include "platform/windows/calls.hpp"
#include "platform/windows/error_classes.hpp"
#include "platform/windows/names.hpp"

namespace vesk42::file_system {
namespace {

// A virus scanner or an indexer opens a new file for a moment; a spreadsheet holds it for as long
// as it shows it. Waiting out the first costs about two seconds at most.
constexpr std::array<DWORD, 8> kPausesMs{10, 20, 40, 80, 160, 320, 640, 730};

template <typename Call>
std::error_code retry_while_held(Call call) {
  for (std::size_t attempt = 0;; ++attempt) {
    if (call()) {
      return {};
    }
    const DWORD code = ::GetLastError();
    const bool passing = held_by_another_program(code) || replaced_by_another_run(code);
    if (!passing || attempt == kPausesMs.size()) {
      return windows_error(code);
    }
    ::Sleep(kPausesMs[attempt]);
  }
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
      return ::GetLastError() == ERROR_FILE_NOT_FOUND && move_in();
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
