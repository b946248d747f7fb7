// File operations for Windows, over the C runtime and the Win32 API.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include "console/file_system.hpp"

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

int create_new(const std::filesystem::path& path, std::error_code& error) {
  int fd = -1;
  // Text mode: every line end is stored as carriage return and line feed.
  const errno_t failed =
      ::_wsopen_s(&fd, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_TEXT | _O_NOINHERIT,
                  _SH_DENYRW, _S_IREAD | _S_IWRITE);
  if (failed != 0) {
    error = errno_error(failed);
    return -1;
  }
  return fd;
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

std::error_code replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Windows says only "access denied" when a folder is in the way; name the real cause.
  std::error_code ignored;
  if (std::filesystem::is_directory(to, ignored)) {
    return errno_error(EISDIR);
  }
  if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ==
      0) {
    return win32_error(::GetLastError());
  }
  return {};
}

// MOVEFILE_WRITE_THROUGH already waits until the move is on disk.
std::error_code sync_directory(const std::filesystem::path&) {
  return {};
}

void remove(const std::filesystem::path& path) noexcept {
  ::_wunlink(path.c_str());
}

}  // namespace vesk42::file_system
