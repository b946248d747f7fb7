// A folder watched through inotify, read without waiting.
#include "support/folder_watch.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/inotify.h>
#include <unistd.h>

namespace vesk42::testing {

// Collects what happens in one folder by draining a non-blocking inotify queue into a list that
// only grows. Both queries drain first, then answer from everything since construction, so asking
// twice loses nothing.
FolderWatch::FolderWatch(const std::filesystem::path& folder)
    : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  if (fd_ < 0 || ::inotify_add_watch(fd_, folder.c_str(), IN_ALL_EVENTS) < 0) {
    throw std::runtime_error("inotify on " + folder.string() + ": " + std::strerror(errno));
  }
}

FolderWatch::~FolderWatch() {
  ::close(fd_);
}

void FolderWatch::take_in() {
  alignas(inotify_event) std::array<char, 65536> buffer{};
  for (;;) {
    const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
    // An empty queue makes the non-blocking read fail instead of waiting, which ends the loop.
    if (got <= 0) {
      break;
    }
    for (ssize_t at = 0; at < got;) {
      inotify_event event{};
      std::memcpy(&event, buffer.data() + at, sizeof(event));
      // Events on the watched folder itself carry no name and are left out.
      if (event.len > 0) {
        seen_.push_back({buffer.data() + at + sizeof(event), event.mask});  // NUL-padded
      }
      // The length counts the name's padding: a 16-byte header with "p017.txt" padded to 16
      // advances 32.
      at += static_cast<ssize_t>(sizeof(event) + event.len);
    }
  }
}

std::vector<std::string> FolderWatch::names_seen() {
  take_in();
  std::vector<std::string> names;
  for (const Event& event : seen_) {
    names.push_back(event.name);
  }
  return names;
}

std::size_t FolderWatch::times_opened(const std::string& name) {
  take_in();
  return static_cast<std::size_t>(std::ranges::count_if(seen_, [&](const Event& event) {
    return event.name == name && (event.mask & IN_OPEN) != 0;
  }));
}

}  // namespace vesk42::testing
