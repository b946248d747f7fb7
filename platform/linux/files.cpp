// File operations on Linux: reading a file whole with its time, writing all of a text, and
// the save's hold on signals.
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/internal/one_try.hpp"
#include "platform/internal/read_to_end.hpp"
#include "platform/internal/save_steps.hpp"
#include "platform/linux/calls.hpp"
#include "platform/linux/descriptor.hpp"

namespace vesk42::file_system {

std::string as_stored(const std::string& path) {
  return path;  // every byte of a name is kept
}

std::error_code read_whole_file_once(const std::string& path, std::string& content,
                                     std::size_t limit, std::optional<std::int64_t>* modified,
                                     Expected wanted) {
  content.clear();
  // A FIFO put where a listed file was would hold the open until a writer came, perhaps never.
  const int waiting = wanted != Expected::anything ? O_NONBLOCK : 0;
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | waiting));
  const int fd = file.get();
  if (!file.valid()) {
    // A socket cannot be opened at all, and says so only as "no such device or address".
    struct stat status {};
    return errno == ENXIO && ::stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode)
               ? SaveError::socket
               : last_error();
  }
  std::error_code error;
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    error = last_error();
  } else if (S_ISDIR(status.st_mode)) {
    error = error_of(EISDIR);
  } else if (wanted != Expected::anything && !S_ISREG(status.st_mode)) {
    error = S_ISFIFO(status.st_mode) ? std::error_code(SaveError::fifo) : SaveError::device;
  } else if (S_ISREG(status.st_mode) && static_cast<std::uintmax_t>(status.st_size) > limit) {
    error = error_of(EFBIG);
  }
  if (!error) {
    const auto expected = S_ISREG(status.st_mode) ? static_cast<std::size_t>(status.st_size) : 0;
    error = read_to_end([&](char* data, std::size_t size) { return ::read(fd, data, size); },
                        expected, limit, content);
  }
  // Taken once the content is read: a writer that changed it meanwhile made this time or a later.
  if (!error && modified != nullptr && ::fstat(fd, &status) == 0) {
    *modified = status.st_mtim.tv_sec;
  }
  return error;
}

std::optional<std::int64_t> modified_at(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    return std::nullopt;
  }
  return status.st_mtim.tv_sec;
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

SignalHold::SignalHold() {
  sigset_t held{};
  sigemptyset(&held);
  sigaddset(&held, SIGINT);
  sigaddset(&held, SIGTERM);
  sigaddset(&held, SIGHUP);
  sigaddset(&held, SIGQUIT);
  ::sigprocmask(SIG_BLOCK, &held, &mask_before_);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, &file_size_before_);
}

SignalHold::~SignalHold() {
  ::sigaction(SIGXFSZ, &file_size_before_, nullptr);
  // A signal held back meanwhile takes its effect here.
  ::sigprocmask(SIG_SETMASK, &mask_before_, nullptr);
}

}  // namespace vesk42::file_system
