// Locking a name on Linux with mkdir and an owner file inside, waiting while another save holds
// it, and taking away a lock that a killed run left behind.
#include "platform/linux/name_lock.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <climits>
#include <csignal>
#include <dirent.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/file_list.hpp"
#include "platform/internal/patience.hpp"
#include "platform/linux/calls.hpp"
#include "platform/save_names.hpp"
#include "text/ascii.hpp"
#include "text/utf8.hpp"

namespace vesk42::file_system {
namespace {

/// A save holds the lock for as long as a claim and a rename take: a lock this much older than
/// the new file, written a moment ago by the same server's clock, was left by a run that died.
constexpr long kStaleAfterSeconds = 30;
/// A save names itself in its lock the moment it has made it: a lock that names nobody this much
/// older than the new file was left by a run killed in between (FAT dates to two seconds).
constexpr long kOwnerlessStaleAfterSeconds = 10;
/// A lock held this long is not one that a save is taking away at this moment: a share (SMB
/// through smbnetfs) drops its connection when asked about a folder being removed.
constexpr auto kLookAtLockAfter = std::chrono::seconds(2);

/// What a lock's owner file is called: eight random letters and this, a name that FAT keeps as
/// it is (fusefat lists long names below its root by short forms of its own), so that no two
/// locks ever hold the same file.
constexpr std::string_view kOwnerEnding = ".own";

/// The path of `entry` in the lock folder `name`.
std::string in_lock(const std::string& name, std::string_view entry) {
  std::string path = name;
  path += '/';
  path += entry;
  return path;
}

/// A new owner file's name.
std::string owner_file_name() {
  return lowercase(random_letters().substr(0, 8)) + std::string(kOwnerEnding);
}

/// What the entry `entry` of the lock `name` in `dir_fd` says of its owner, or "".
std::string owner_in(int dir_fd, const std::string& name, const std::string& entry) {
  const std::string path = in_lock(name, entry);
  const int fd = ::openat(dir_fd, path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    return "";
  }
  std::array<char, 512> text{};
  const ssize_t got = ::read(fd, text.data(), text.size());
  ::close(fd);
  return got > 0 ? std::string(text.data(), static_cast<std::size_t>(got)) : std::string();
}

/// This computer's name, as a lock's owner entry gives it.
std::string host_name() {
  std::array<char, HOST_NAME_MAX + 1> name{};
  if (::gethostname(name.data(), name.size() - 1) != 0) {
    return "";
  }
  std::string host(name.data());
  std::ranges::replace_if(
      host, [](char c) { return c == '/' || c == '\\'; }, '_');
  return host;
}

/// The entries of the folder `name` in `dir_fd`, sorted, or nothing where it cannot be read.
std::optional<std::vector<std::string>> entries_of(int dir_fd, const std::string& name) {
  const int fd = ::openat(dir_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    return std::nullopt;
  }
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(fd), ::closedir);
  if (!dir) {
    ::close(fd);
    return std::nullopt;
  }
  std::vector<std::string> entries;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view entry_name(entry->d_name);
    if (entry_name != "." && entry_name != "..") {
      entries.emplace_back(entry_name);
    }
  }
  std::ranges::sort(entries);
  return entries;
}

/// When the server last wrote the new file: its clock's now, give or take the save's few seconds.
std::optional<std::int64_t> server_now(const WrittenFile& file) {
  struct stat written {};
  if (file.fd >= 0
          ? ::fstat(file.fd, &written) == 0
          : !file.temporary_name.empty() && ::fstatat(file.dir_fd, file.temporary_name.c_str(),
                                                      &written, AT_SYMLINK_NOFOLLOW) == 0) {
    return written.st_mtime;
  }
  return std::nullopt;
}

/// Whether the lock `name`, holding `entries`, was left by a run that died: its one owner is gone
/// from this computer, or it is far older than the new file by the server's clock (a lock that
/// names nobody, sooner).
bool left_by_the_dead(int dir_fd, const std::string& name, const std::vector<std::string>& entries,
                      const std::int64_t* now) {
  const std::string owner = entries.size() == 1 ? owner_in(dir_fd, name, entries.front()) : "";
  if (owner_gone(owner)) {
    return true;
  }
  // Killed before its owner file was made, or written.
  const bool names_nobody = entries.empty() || (entries.size() == 1 && owner.empty());
  struct stat lock {};
  const long after = names_nobody ? kOwnerlessStaleAfterSeconds : kStaleAfterSeconds;
  return now != nullptr && ::fstatat(dir_fd, name.c_str(), &lock, AT_SYMLINK_NOFOLLOW) == 0 &&
         lock.st_mtime + after < *now;
}

/// Takes away the lock judged left by the dead, holding `judged`, and never a lock made since:
/// the dead owner's file, which no other lock ever holds, goes first, and only the run whose
/// removal of it succeeds removes the folder, which no new lock can be made in while it is there.
/// A lock of no owner goes as an empty folder, which a run that has just made the lock anew has
/// not yet named itself in: that run finds its folder gone, and tries again.
void take_away(int dir_fd, const std::string& name, const std::vector<std::string>& judged) {
  for (const std::string& entry : judged) {
    const std::string path = in_lock(name, entry);
    if (::unlinkat(dir_fd, path.c_str(), 0) != 0) {
      return;  // taken away by another run already
    }
  }
  retried_while_held([&] { return ::unlinkat(dir_fd, name.c_str(), AT_REMOVEDIR); }, EIO);
}

/// One try at the lock.
enum class Try { held, busy, failed };

}  // namespace

std::string lock_name(const Target& target) {
  std::size_t kept = std::min(target.name.size(), std::size_t{NAME_MAX} - 1 - kLockEnding.size());
  while (kept > 0 && kept < target.name.size() && continues_a_character(target.name[kept])) {
    --kept;
  }
  return "." + target.name.substr(0, kept) + std::string(kLockEnding);
}

std::string owner_entry() {
  return std::to_string(::getpid()) + "." + random_letters() + "." + host_name();
}

bool owner_gone(std::string_view entry) {
  const std::size_t pid_end = entry.find('.');
  const std::size_t host_start =
      pid_end == std::string_view::npos ? pid_end : entry.find('.', pid_end + 1);
  if (host_start == std::string_view::npos) {
    return false;
  }
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(entry.data(), entry.data() + pid_end, pid);
  if (error != std::errc() || end != entry.data() + pid_end || pid <= 0) {
    return false;
  }
  const std::string host = host_name();
  return !host.empty() && entry.substr(host_start + 1) == host && ::kill(pid, 0) != 0 &&
         errno == ESRCH;
}

NameLock::NameLock(const Target& target, const WrittenFile& file)
    : dir_fd_(file.dir_fd), name_(lock_name(target)) {
  const auto start = std::chrono::steady_clock::now();
  const std::optional<std::int64_t> now = server_now(file);
  // Named before the lock is made, so that it is named in the lock the moment after.
  const std::string owner = owner_entry();
  const auto attempt = [&] {
    owner_ = owner_file_name();
    if (::mkdirat(dir_fd_, name_.c_str(), S_IRWXU) == 0) {
      // Its owner named inside; held once that file is the lock's only entry: a run that made
      // the lock anew just as another run took an empty one away finds its folder gone, or, in
      // a folder made anew by a third, that run's file beside its own, and tries again. (A file
      // system may list a name its own way: the entries are counted, not compared.)
      const std::string path = in_lock(name_, owner_);
      const int made = ::openat(dir_fd_, path.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR);
      if (made >= 0) {
        static_cast<void>(write_all(made, owner.data(), owner.size()));
        ::close(made);
        if (const auto entries = entries_of(dir_fd_, name_); entries && entries->size() == 1) {
          return Try::held;
        }
        retried_while_held([&] { return ::unlinkat(dir_fd_, path.c_str(), 0); }, EIO);
      }
      // Gone where no other run's entry is in it, so that no lock is left of no owner.
      ::unlinkat(dir_fd_, name_.c_str(), AT_REMOVEDIR);
      owner_.clear();
      return Try::busy;
    }
    // A share answers for a lock that another computer is taking away at that moment ("delete
    // pending") with an I/O error, or none there: asked again, as for a lock held.
    if (connection_dropped(errno) || absent(errno)) {
      error_ = last_error();
      return Try::busy;
    }
    if (errno != EEXIST) {
      error_ = last_error();
      return Try::failed;
    }
    if (std::chrono::steady_clock::now() - start >= kLookAtLockAfter) {
      // The server's clock goes on as this computer's does while the lock is waited for.
      const auto waited = std::chrono::duration_cast<std::chrono::seconds>(
          std::chrono::steady_clock::now() - start);
      const std::int64_t server_now_here = now.value_or(0) + waited.count();
      if (const auto entries = entries_of(dir_fd_, name_);
          entries && left_by_the_dead(dir_fd_, name_, *entries, now ? &server_now_here : nullptr)) {
        take_away(dir_fd_, name_, *entries);
      }
    }
    error_ = error_of(EBUSY);
    return Try::busy;
  };
  held_ =
      persist(Wait::name_lock, attempt, [](Try tried) { return tried == Try::busy; }) == Try::held;
  if (held_) {
    error_.clear();
  }
}

void NameLock::release() {
  if (held_) {
    // Asked again while a share is reconnecting: a lock left behind holds up the name's next
    // save until it is found left by the dead.
    const std::string path = in_lock(name_, owner_);
    retried_while_held([&] { return ::unlinkat(dir_fd_, path.c_str(), 0); }, EIO);
    retried_while_held([&] { return ::unlinkat(dir_fd_, name_.c_str(), AT_REMOVEDIR); }, EIO);
    held_ = false;
  }
}

NameLock::~NameLock() {
  release();
}

std::error_code meet_name_lock(const Target& target, const WrittenFile& file) {
  struct stat lock {};
  if (file.dir_fd < 0 ||
      ::fstatat(file.dir_fd, lock_name(target).c_str(), &lock, AT_SYMLINK_NOFOLLOW) != 0) {
    return {};
  }
  const NameLock met(target, file);
  return met.error();
}

}  // namespace vesk42::file_system
