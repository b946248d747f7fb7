// Preparing the new file of a save on Windows: a hidden file made beside the target, or the
// target opened where it is written in place; its end cut after the content, and made durable.
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <string>
#include <sys/stat.h>
#include <windows.h>

#include "platform/internal/save_steps.hpp"
#include "platform/windows/calls.hpp"
#include "platform/windows/error_classes.hpp"
#include "platform/windows/names.hpp"

namespace vesk42::file_system {

WrittenFile::~WrittenFile() {
  if (fd >= 0) {
    ::_close(fd);
  }
  std::wstring native;
  if (!temporary_name.empty() && !native_path(temporary_name, native)) {
    remove_file(native);
  }
}

std::error_code create_beside(const Target& target, WrittenFile& file) {
  std::wstring folder;
  if (const std::error_code error = native_path(target.dir, folder)) {
    return error;
  }
  const DWORD attributes = ::GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return not_found(target.dir, ::GetLastError());
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return error_of(ENOTDIR);
  }
  // A clash with an existing name is next to impossible; try a few fresh names before giving up.
  errno_t failed = EEXIST;
  for (int attempt = 0; attempt < 8 && failed == EEXIST; ++attempt) {
    std::string name = hidden_path(target);
    std::wstring native;
    if (const std::error_code error = native_path(name, native)) {
      return error;
    }
    // Text mode: every line end is stored as carriage return and line feed.
    failed = ::_wsopen_s(&file.fd, native.c_str(),
                         _O_WRONLY | _O_CREAT | _O_EXCL | _O_TEXT | _O_NOINHERIT, _SH_DENYRW,
                         _S_IREAD | _S_IWRITE);
    if (failed == 0) {
      file.temporary_name = std::move(name);
      return {};
    }
  }
  file.fd = -1;
  return error_of(failed);
}

std::error_code open_in_place(const Target& target, WrittenFile& file) {
  std::wstring native;
  if (const std::error_code error = native_path(target.path, native)) {
    return error;
  }
  file.in_place = true;
  if (names_a_device(native)) {
    const HANDLE device =
        ::CreateFileW(native.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (device == INVALID_HANDLE_VALUE) {
      return windows_error(::GetLastError());
    }
    file.fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(device), _O_WRONLY | _O_TEXT);
    if (file.fd < 0) {
      ::CloseHandle(device);
      return error_of(EMFILE);
    }
    return {};
  }
  // Not cut short here: the earlier text stays until the new one overwrites it.
  const errno_t failed = ::_wsopen_s(&file.fd, native.c_str(), _O_WRONLY | _O_TEXT | _O_NOINHERIT,
                                     _SH_DENYRW, _S_IREAD | _S_IWRITE);
  if (failed != 0) {
    file.fd = -1;
    return error_of(failed);
  }
  return {};
}

std::error_code cut_after_content(const Target&, const WrittenFile& file) {
  if (!on_disk(file.fd)) {
    return {};
  }
  const long long end = ::_telli64(file.fd);
  if (end < 0) {
    return error_of(errno);
  }
  const errno_t failed = ::_chsize_s(file.fd, end);
  return failed == 0 ? std::error_code{} : error_of(failed);
}

std::error_code sync(const WrittenFile& file) {
  // A device holds nothing to make durable.
  if (!on_disk(file.fd)) {
    return {};
  }
  return ::_commit(file.fd) == 0 ? std::error_code{} : error_of(errno);
}

}  // namespace vesk42::file_system
