// A folder watched through inotify, read without waiting.
#include "support/folder_watch.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/inotify.h>
#include <unistd.h>

namespace vesk42::testing {

FolderWatch::FolderWatch(const std::filesystem::path& folder)
    : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  if (fd_ < 0 || ::inotify_add_watch(fd_, folder.c_str(), IN_ALL_EVENTS) < 0) {
    throw std::runtime_error("inotify on " + folder.string() + ": " + std::strerror(errno));
  }
}

FolderWatch::~FolderWatch() {
  ::close(fd_);
}

std::vector<std::string> FolderWatch::names_seen() {
  alignas(inotify_event) std::array<char, 65536> buffer{};
  for (;;) {
    const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
    // The descriptor is non-blocking, so read returns -1 once the queue is empty and the loop ends
    // instead of hanging the test.
    if (got <= 0) {
      break;
    }
    for (ssize_t at = 0; at < got;) {
      inotify_event event{};
      std::memcpy(&event, buffer.data() + at, sizeof(event));
      // Events on the watched folder itself carry no name (len 0) and are left out.
      if (event.len > 0) {
        seen_.emplace_back(buffer.data() + at + sizeof(event));  // NUL-padded
      }
      // Records vary in length: a 16-byte header with a len of 16 puts the next one 32 bytes on.
      at += static_cast<ssize_t>(sizeof(event) + event.len);
    }
  }
  // Names from earlier calls are still in seen_ and come back too.
  return seen_;
}

}  // namespace vesk42::testing
