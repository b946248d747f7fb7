// File operations for Windows, over the C runtime and the Win32 API.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <io.h>
#include <random>
#include <share.h>
#include <string_view>
#include <sys/stat.h>
#include <windows.h>

#include "platform/file_system.hpp"

namespace vesk42::file_system {
namespace {

std::error_code errno_error(int code) {
  return {code, std::generic_category()};
}

// Win32 codes are turned into the C library's, so that a failure reads the same on every system.
std::error_code win32_error(DWORD code) {
  switch (code) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return errno_error(EACCES);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return errno_error(ENOENT);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return errno_error(ENOSPC);
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      return errno_error(EEXIST);
    default:
      return {static_cast<int>(code), std::system_category()};
  }
}

}  // namespace

int create_temporary(const std::string& prefix, std::string& name, std::error_code& error) {
  constexpr std::string_view kLetters =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::random_device random;
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  // A clash with an existing name is next to impossible; try a few fresh names before giving up.
  errno_t failed = EEXIST;
  for (int attempt = 0; attempt < 8 && failed == EEXIST; ++attempt) {
    name = prefix;
    for (int i = 0; i < 16; ++i) {
      name += kLetters[pick(random)];
    }
    int fd = -1;
    // Text mode: every line end is stored as carriage return and line feed.
    failed = ::_sopen_s(&fd, name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_TEXT | _O_NOINHERIT,
                        _SH_DENYRW, _S_IREAD | _S_IWRITE);
    if (failed == 0) {
      return fd;
    }
  }
  error = errno_error(failed);
  name.clear();
  return -1;
}

std::error_code write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const auto chunk = static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX / 2));
    const int written = ::_write(fd, data, chunk);
    if (written < 0) {
      return errno_error(errno);
    }
    if (written == 0) {
      return errno_error(ENOSPC);
    }
    const auto done = std::min(static_cast<std::size_t>(written), size);
    data += done;
    size -= done;
  }
  return {};
}

std::error_code sync_and_close(int fd) {
  std::error_code error;
  if (::_commit(fd) != 0) {
    error = errno_error(errno);
  }
  if (::_close(fd) != 0 && !error) {
    error = errno_error(errno);
  }
  return error;
}

std::error_code replace(const std::string& from, const std::string& to) {
  // Windows says only "access denied" when a folder is in the way; name the real cause.
  const DWORD attributes = ::GetFileAttributesA(to.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return errno_error(EISDIR);
  }
  if (::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ==
      0) {
    return win32_error(::GetLastError());
  }
  return {};
}

// MOVEFILE_WRITE_THROUGH already waits until the move is on disk.
std::error_code sync_directory(const std::string&) {
  return {};
}

void remove(const std::string& path) noexcept {
  ::_unlink(path.c_str());
}

}  // namespace vesk42::file_system
