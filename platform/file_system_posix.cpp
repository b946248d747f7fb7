// File operations for POSIX systems (Linux first: unnamed files where the kernel has them).
#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <linux/magic.h>
#include <string_view>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include "platform/access_control.hpp"
#include "platform/file_system.hpp"
#include "platform/read_to_end.hpp"

namespace vesk42::file_system {
namespace {

std::error_code last_error() {
  return {errno, std::generic_category()};
}

std::error_code error_of(int code) {
  return {code, std::generic_category()};
}

// The kernel's own limit on links followed in one path.
constexpr int kMaxLinks = 40;

std::string directory_of(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Like the kernel's protection of shared sticky folders (a link planted there by another user
// is not followed), which an ordinary open would have applied.
bool may_follow(const std::string& link, const struct stat& link_status) {
  struct stat dir {};
  if (::stat(directory_of(link).c_str(), &dir) != 0) {
    return true;  // the next step reports whatever is wrong with the path
  }
  const bool shared_sticky = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
  return !shared_sticky || link_status.st_uid == ::geteuid() || link_status.st_uid == dir.st_uid;
}

std::error_code follow_link(std::string& path, const struct stat& status) {
  if (!may_follow(path, status)) {
    return error_of(EACCES);
  }
  std::array<char, PATH_MAX> buffer{};
  const ssize_t size = ::readlink(path.c_str(), buffer.data(), buffer.size());
  if (size < 0) {
    return last_error();
  }
  if (static_cast<std::size_t>(size) == buffer.size()) {
    return error_of(ENAMETOOLONG);
  }
  const std::string_view to(buffer.data(), static_cast<std::size_t>(size));
  const auto slash = path.find_last_of('/');
  path = to.starts_with('/') || slash == std::string::npos
             ? std::string(to)
             : path.substr(0, slash + 1) + std::string(to);
  return {};
}

// A link of the kernel's own, such as /proc/self/fd/1 behind /dev/stdout, whose target is no file
// in any folder but a pipe or a socket ("pipe:[1234]"): opened through the link, it is that
// very thing, which no path could name.
bool leads_to_no_path(const std::string& link) {
  struct statfs folder {};
  if (::statfs(directory_of(link).c_str(), &folder) != 0 || folder.f_type != PROC_SUPER_MAGIC) {
    return false;
  }
  std::array<char, PATH_MAX> buffer{};
  const ssize_t size = ::readlink(link.c_str(), buffer.data(), buffer.size());
  const std::string_view to(buffer.data(), size > 0 ? static_cast<std::size_t>(size) : 0);
  return !to.empty() && !to.starts_with('/') && to.find(':') != std::string_view::npos;
}

// A sticky directory lets only the file's owner, the directory's owner and root replace it.
bool directory_allows_replacing(const Target& target) {
  if (::faccessat(AT_FDCWD, target.dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return false;
  }
  struct stat dir {};
  if (::stat(target.dir.c_str(), &dir) != 0) {
    return false;
  }
  const auto me = static_cast<long long>(::geteuid());
  return (dir.st_mode & S_ISVTX) == 0 || me == 0 || me == target.owner ||
         me == static_cast<long long>(dir.st_uid);
}

std::string proc_path(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

// The longest name a folder entry may have, in bytes.
constexpr std::size_t kNameMax = NAME_MAX;

// A hidden name beside the target that nobody can guess: "." and the target's name, cut short
// (at a character's start) where a long name would not leave room for the rest within
// kNameMax, then "." and 12 random letters. One call to the kernel's random source per name,
// whatever it draws, so that every save makes the same calls.
std::string random_name(const Target& target) {
  constexpr std::string_view kLetters =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::array<unsigned char, 12> random{};
  if (::getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size())) {
    // Only the name's secrecy suffers; the name is still created exclusively.
    random.fill(static_cast<unsigned char>(::getpid()));
  }
  std::size_t kept = std::min(target.name.size(), kNameMax - 2 - random.size());
  while (kept > 0 && kept < target.name.size() &&
         (static_cast<unsigned char>(target.name[kept]) & 0xC0U) == 0x80U) {
    --kept;  // a UTF-8 sequence is never split: some file systems refuse a broken one
  }
  std::string name = target.dir + "/." + target.name.substr(0, kept) + ".";
  for (const unsigned char r : random) {
    name += kLetters[r % kLetters.size()];
  }
  return name;
}

std::error_code close_file(NewFile& file) {
  const int fd = file.fd;
  file.fd = -1;
  return ::close(fd) == 0 ? std::error_code{} : last_error();
}

// Another run writing the same file in place holds it for as long as its write and sync take,
// and several may be queued on a shared folder; a program that keeps a lock of its own on the
// file is waited out for about ten seconds, then named.
constexpr std::array<long, 14> kPausesMs{10,   20,   40,   80,   160,  320,  640,
                                         1000, 1000, 1000, 1000, 1000, 1000, 1000};

std::error_code lock_for_writing(int fd) {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  for (std::size_t attempt = 0;; ++attempt) {
    // Open-file-description locks: held by this open file, released when it is closed.
    if (::fcntl(fd, F_OFD_SETLK, &whole) == 0) {
      return {};
    }
    if (errno != EAGAIN && errno != EACCES) {
      // A file system without locks (ENOLCK, EINVAL, EOPNOTSUPP) is written unlocked, as before.
      return errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP ? std::error_code{}
                                                                       : last_error();
    }
    if (attempt == kPausesMs.size()) {
      return SaveError::file_in_use;
    }
    const long ms = kPausesMs[attempt];
    const timespec pause{ms / 1000, (ms % 1000) * 1'000'000};  // nanoseconds stay below a second
    ::nanosleep(&pause, nullptr);
  }
}

// Gives the unnamed file a name: the target's where there is no file yet, else a temporary one
// that the rename then moves over the target. Only between the two does a name exist to leave
// behind.
std::error_code link_unnamed(const Target& target, NewFile& file, Existing existing) {
  if (!target.exists) {
    if (::linkat(AT_FDCWD, proc_path(file.fd).c_str(), AT_FDCWD, target.path.c_str(),
                 AT_SYMLINK_FOLLOW) == 0) {
      return {};
    }
    if (errno != EEXIST) {
      return last_error();
    }
    // A file appeared meanwhile: replaced like any other, unless records are kept.
    if (existing == Existing::keep) {
      return SaveError::already_exists;
    }
  }
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string name = random_name(target);
    if (::linkat(AT_FDCWD, proc_path(file.fd).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) ==
        0) {
      file.temporary_name = std::move(name);
      return ::rename(file.temporary_name.c_str(), target.path.c_str()) == 0 ? std::error_code{}
                                                                             : last_error();
    }
    if (errno != EEXIST) {
      return last_error();
    }
  }
  return error_of(EEXIST);
}

// Moves the named new file to the target's name without replacing a file that appeared there
// meanwhile. A file system that cannot refuse in the same step is asked first.
std::error_code rename_without_replacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return {};
  }
  if (errno == EEXIST) {
    return SaveError::already_exists;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
    return last_error();
  }
  struct stat status {};
  if (::lstat(to.c_str(), &status) == 0) {
    return SaveError::already_exists;
  }
  return ::rename(from.c_str(), to.c_str()) == 0 ? std::error_code{} : last_error();
}

}  // namespace

Target find_target(const std::string& path, std::error_code& error) {
  Target target;
  target.path = path;
  struct stat status {};
  for (int links = 0;; ++links) {
    if (::lstat(target.path.c_str(), &status) != 0) {
      if (errno != ENOENT) {
        error = last_error();
        return target;
      }
      break;  // a new file: creating it reports a missing directory
    }
    if (!S_ISLNK(status.st_mode)) {
      target.exists = true;
      break;
    }
    if (leads_to_no_path(target.path)) {
      // Written through the link, where it is, as the thing it stands for.
      if (::stat(target.path.c_str(), &status) != 0) {
        error = last_error();
        return target;
      }
      target.exists = true;
      break;
    }
    if (links == kMaxLinks) {
      error = error_of(ELOOP);
      return target;
    }
    if ((error = follow_link(target.path, status))) {
      return target;
    }
  }
  target.dir = directory_of(target.path);
  target.name = name_of(target.path);
  if (!target.exists) {
    return target;
  }
  if (S_ISDIR(status.st_mode)) {
    error = error_of(EISDIR);
    return target;
  }
  // An in-place write would have been refused: so is the replacement.
  if (::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) {
    error = last_error();
    return target;
  }
  target.mode = status.st_mode & 07777U;
  target.owner = status.st_uid;
  target.group = status.st_gid;
  target.regular = S_ISREG(status.st_mode);
  target.fifo = S_ISFIFO(status.st_mode);
  target.replaceable = target.regular && directory_allows_replacing(target);
  return target;
}

std::error_code check_folder(const Target& target) {
  struct stat dir {};
  if (::stat(target.dir.c_str(), &dir) != 0) {
    return last_error();
  }
  if (!S_ISDIR(dir.st_mode)) {
    return error_of(ENOTDIR);
  }
  // The kernel's own judgement, ACLs and read-only mounts included.
  return ::faccessat(AT_FDCWD, target.dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? std::error_code{}
                                                                                 : last_error();
}

NewFile::~NewFile() {
  if (fd >= 0) {
    ::close(fd);
  }
  if (!temporary_name.empty()) {
    ::unlink(temporary_name.c_str());
  }
}

std::error_code create_beside(const Target& target, NewFile& file) {
  // Unnamed until it is complete: a kill or a crash half-way leaves nothing behind.
  file.fd = ::open(target.dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (file.fd >= 0) {
    file.unnamed = true;
    return {};
  }
  // EISDIR: a kernel that predates unnamed files; EOPNOTSUPP: a file system without them.
  if (errno != EOPNOTSUPP && errno != EISDIR) {
    return last_error();
  }
  // A hidden name of its own, created exclusively and private; a clash is next to impossible,
  // and a few fresh names are tried before giving up.
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string name = random_name(target);
    file.fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     S_IRUSR | S_IWUSR);
    if (file.fd >= 0) {
      file.temporary_name = std::move(name);
      return {};
    }
    if (errno != EEXIST) {
      return last_error();
    }
  }
  return error_of(EEXIST);
}

std::error_code open_in_place(const Target& target, NewFile& file) {
  // Never waits: a FIFO that no program reads would hold the run, deaf to Ctrl-C, for ever.
  file.fd = ::open(target.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (file.fd < 0) {
    return target.fifo && errno == ENXIO ? SaveError::no_reader : last_error();
  }
  file.in_place = true;
  struct stat status {};
  if (::fstat(file.fd, &status) != 0) {
    return last_error();
  }
  if (!S_ISREG(status.st_mode)) {
    // A device or a pipe: nothing to lock or truncate, and written at its reader's pace.
    const int flags = ::fcntl(file.fd, F_GETFL);
    return flags >= 0 && ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? std::error_code{}
                                                                             : last_error();
  }
  // Truncated only once this run holds the file: two runs at once must not mix their texts.
  if (const std::error_code locked = lock_for_writing(file.fd)) {
    return locked;
  }
  return ::ftruncate(file.fd, 0) == 0 ? std::error_code{} : last_error();
}

std::error_code read_whole_file(const std::string& path, std::string& content, std::size_t limit) {
  content.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    return last_error();
  }
  std::error_code error;
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    error = last_error();
  } else if (S_ISDIR(status.st_mode)) {
    error = error_of(EISDIR);
  } else if (S_ISREG(status.st_mode) && static_cast<std::uintmax_t>(status.st_size) > limit) {
    error = error_of(EFBIG);
  }
  if (!error) {
    const auto expected = S_ISREG(status.st_mode) ? static_cast<std::size_t>(status.st_size) : 0;
    error = read_to_end([&](char* data, std::size_t size) { return ::read(fd, data, size); },
                        expected, limit, content);
  }
  ::close(fd);
  return error;
}

std::error_code modification_time(const std::string& path, std::int64_t& seconds) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    return last_error();
  }
  seconds = status.st_mtim.tv_sec;
  return {};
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

std::error_code copy_attributes(const Target& target, const NewFile& file) {
  if (!target.exists || file.in_place) {
    return {};
  }
  // A file system that cannot store an owner or a mode, or a user who may not set it, is no
  // reason to lose the save: that part is skipped. Each says so in its own way: EPERM (not this
  // user's to set, or FAT's answer), ENOSYS (many FUSE mounts), ENOTSUP, or EINVAL (a mode or
  // owner it cannot represent).
  const auto skippable = [] {
    return errno == EPERM || errno == ENOSYS || errno == ENOTSUP || errno == EOPNOTSUPP ||
           errno == EINVAL;
  };
  if (::fchown(file.fd, static_cast<uid_t>(target.owner), static_cast<gid_t>(target.group)) != 0) {
    if (!skippable()) {
      return last_error();
    }
    // Not the owner, perhaps still the group (a group this user belongs to).
    if (::fchown(file.fd, static_cast<uid_t>(-1), static_cast<gid_t>(target.group)) != 0 &&
        !skippable()) {
      return last_error();
    }
  }
  // Before the mode: with an ACL, the mode's group bits are the ACL's mask, and copied alone
  // they would grant the owning group what the mask allows the named entries.
  if (const std::error_code error = copy_access_control(target.path, file.fd)) {
    return error;
  }
  // After the owner: a change of owner clears the set-user-ID and set-group-ID bits.
  if (::fchmod(file.fd, static_cast<mode_t>(target.mode)) != 0 && !skippable()) {
    return last_error();
  }
  return {};
}

std::error_code sync(const NewFile& file) {
  // EINVAL: a device or a pipe written in place, which holds nothing to sync.
  return ::fsync(file.fd) == 0 || errno == EINVAL ? std::error_code{} : last_error();
}

std::error_code put_in_place(const Target& target, NewFile& file, Existing existing) {
  if (file.in_place) {
    return close_file(file);
  }
  if (file.unnamed) {
    const std::error_code linked = link_unnamed(target, file, existing);
    const std::error_code closed = close_file(file);
    if (linked) {
      return linked;
    }
    file.temporary_name.clear();  // renamed over the target: that name is the target's now
    return closed;
  }
  if (const std::error_code closed = close_file(file)) {
    return closed;
  }
  const std::error_code moved =
      existing == Existing::keep && !target.exists
          ? rename_without_replacing(file.temporary_name, target.path)
          : (::rename(file.temporary_name.c_str(), target.path.c_str()) == 0 ? std::error_code{}
                                                                             : last_error());
  if (moved) {
    return moved;
  }
  file.temporary_name.clear();
  return {};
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
  if (::close(fd) != 0 && !error) {
    error = last_error();
  }
  return error;
}

SaveWindow::SaveWindow() {
  sigset_t held{};
  sigemptyset(&held);
  sigaddset(&held, SIGINT);
  sigaddset(&held, SIGTERM);
  sigaddset(&held, SIGHUP);
  ::sigprocmask(SIG_BLOCK, &held, &mask_before_);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, &file_size_before_);
}

SaveWindow::~SaveWindow() {
  ::sigaction(SIGXFSZ, &file_size_before_, nullptr);
  // A signal held back meanwhile takes its effect here.
  ::sigprocmask(SIG_SETMASK, &mask_before_, nullptr);
}

}  // namespace vesk42::file_system
