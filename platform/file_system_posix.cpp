// File operations for POSIX systems.
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "platform/file_system.hpp"

namespace vesk42::file_system {
namespace {

std::error_code last_error() {
  return {errno, std::generic_category()};
}

}  // namespace

int create_temporary(const std::string& prefix, std::string& name, std::error_code& error) {
  // mkostemp creates the file exclusively, with mode 0600, under a name drawn from the kernel's
  // random source.
  name = prefix + "XXXXXX";
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    error = last_error();
    name.clear();
  }
  return fd;
}

std::error_code write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return last_error();
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return {};
}

std::error_code sync_and_close(int fd) {
  std::error_code error;
  if (::fsync(fd) != 0) {
    error = last_error();
  }
  if (::close(fd) != 0 && !error) {
    error = last_error();
  }
  return error;
}

std::error_code replace(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? std::error_code{} : last_error();
}

std::error_code sync_directory(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return last_error();
  }
  std::error_code error;
  // Some file systems cannot sync a directory at all; that is no reason to call the save failed.
  if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) {
    error = last_error();
  }
  ::close(fd);
  return error;
}

void remove(const std::string& path) noexcept {
  ::unlink(path.c_str());
}

}  // namespace vesk42::file_system
