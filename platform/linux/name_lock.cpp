// Locking a name on Linux with mkdir, waiting with nanosleep for the few milliseconds another
// save holds it, and breaking a lock that a killed run left behind.
#include "platform/linux/name_lock.hpp"

#include <algorithm>
#include <climits>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/linux/calls.hpp"
#include "text/utf8.hpp"

namespace vesk42::file_system {
namespace {

constexpr std::string_view kEnding = ".lock";

/// A save holds the lock for as long as a claim and a rename take: a lock this much older than
/// the new file, written a moment ago by the same server's clock, was left by a run that died.
constexpr long kStaleAfterSeconds = 30;
/// How long a save waits for the lock at the most: long enough for a left lock to grow stale.
constexpr long kPatienceMilliseconds = 40'000;
constexpr long kLookEveryMilliseconds = 20;
/// A lock held this long is not one that a save is taking away at this moment.
constexpr long kLookAtLockAfterMilliseconds = 2'000;

void pause_a_moment() {
  const timespec wait{0, kLookEveryMilliseconds * 1'000'000};
  ::nanosleep(&wait, nullptr);
}

}  // namespace

std::string lock_name(const Target& target) {
  std::size_t kept = std::min(target.name.size(), std::size_t{NAME_MAX} - 1 - kEnding.size());
  while (kept > 0 && kept < target.name.size() && continues_a_character(target.name[kept])) {
    --kept;
  }
  return "." + target.name.substr(0, kept) + std::string(kEnding);
}

NameLock::NameLock(const Target& target, const WrittenFile& file)
    : dir_fd_(file.dir_fd), name_(lock_name(target)) {
  struct stat written {};
  const bool dated = ::fstat(file.fd, &written) == 0;
  for (long waited = 0;; waited += kLookEveryMilliseconds) {
    if (::mkdirat(dir_fd_, name_.c_str(), S_IRWXU) == 0) {
      held_ = true;
      return;
    }
    // A share answers for a lock that another computer is taking away at that moment ("delete
    // pending") with an I/O error, or none there: asked again, as for a lock held.
    if (errno != EEXIST && errno != EIO && errno != ENOENT) {
      error_ = last_error();
      return;
    }
    if (errno != EEXIST) {
      if (waited >= kPatienceMilliseconds) {
        error_ = last_error();
        return;
      }
      pause_a_moment();
      continue;
    }
    // Looked at only once it has been held a while: a share (SMB through smbnetfs) drops its
    // connection when asked about a lock that another computer is taking away at that moment.
    struct stat lock {};
    if (dated && waited >= kLookAtLockAfterMilliseconds &&
        ::fstatat(dir_fd_, name_.c_str(), &lock, AT_SYMLINK_NOFOLLOW) == 0 &&
        lock.st_mtime + kStaleAfterSeconds < written.st_mtime) {
      // Moved aside under a name of its own first, so that of two runs that find it stale only
      // one takes it away, and neither takes the lock that a third made meanwhile.
      const std::string aside = "." + random_letters() + ".stale";
      if (::renameat(dir_fd_, name_.c_str(), dir_fd_, aside.c_str()) == 0) {
        ::unlinkat(dir_fd_, aside.c_str(), AT_REMOVEDIR);
      }
      continue;
    }
    if (waited >= kPatienceMilliseconds) {
      error_ = error_of(EBUSY);
      return;
    }
    pause_a_moment();
  }
}

NameLock::~NameLock() {
  if (held_) {
    // Asked again while a share is reconnecting: a lock left behind holds up the name's next
    // save until it grows stale.
    once_let_go([&] { return ::unlinkat(dir_fd_, name_.c_str(), AT_REMOVEDIR); }, EIO);
  }
}

}  // namespace vesk42::file_system
