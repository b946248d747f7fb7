// Finding what a save on Linux writes to: every symbolic link followed as the kernel would, the
// program's own descriptors told apart, and what the file and its folder allow.
#include <array>
#include <climits>
#include <fcntl.h>
#include <linux/magic.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include "platform/internal/save_steps.hpp"
#include "platform/linux/calls.hpp"
#include "platform/linux/error_classes.hpp"
#include "text/path.hpp"

namespace vesk42::file_system {
namespace {

// The kernel's own limit on links followed in one path.
constexpr int kMaxLinks = 40;

// The folder a name is in, "." for a bare name and "/" for one in the root.
std::string directory_of(const std::string& path) {
  const std::string_view folder = folder_part(path, "/");
  if (folder.empty()) {
    return ".";
  }
  return folder.size() == 1 ? "/" : std::string(folder.substr(0, folder.size() - 1));
}

std::string name_of(const std::string& path) {
  return std::string(name_in(path, "/"));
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

// A link of the kernel's own, such as /proc/self/fd/1 behind /dev/stdout: it stands for an open
// file, which may be a pipe, a socket or a deleted file, and no path names it. It is written
// through the link, never followed to a name.
bool is_kernel_link(const std::string& link) {
  struct statfs folder {};
  return ::statfs(directory_of(link).c_str(), &folder) == 0 && folder.f_type == PROC_SUPER_MAGIC;
}

bool same_folder(const struct stat& folder, const char* other) {
  struct stat status {};
  return ::stat(other, &status) == 0 && status.st_dev == folder.st_dev &&
         status.st_ino == folder.st_ino;
}

// The number of this program's own descriptor that a kernel link names, or -1.
int own_descriptor(const std::string& link) {
  const std::string name = name_of(link);
  if (name.empty() || name.size() > 9 ||
      name.find_first_not_of("0123456789") != std::string::npos) {
    return -1;
  }
  struct stat folder {};
  if (::stat(directory_of(link).c_str(), &folder) != 0 ||
      !(same_folder(folder, "/proc/self/fd") || same_folder(folder, "/proc/thread-self/fd"))) {
    return -1;
  }
  return std::stoi(name);
}

// A descriptor opened for reading only cannot take the result.
std::error_code check_writable(int descriptor) {
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags < 0) {
    return last_error();
  }
  return (flags & O_ACCMODE) == O_RDONLY ? error_of(EBADF) : std::error_code{};
}

// An append-only file or folder (chattr +a) takes new bytes but lets nothing be removed: not the
// earlier file, nor the new file's hidden name. Neither shows in the permission bits.
bool append_only(const std::string& path) {
  struct statx status {};
  return ::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, 0, &status) == 0 &&
         (status.stx_attributes & status.stx_attributes_mask &
          (STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE)) != 0;
}

// Whether something is mounted on the name itself, such as a file bound into a container.
bool mount_point(const std::string& path) {
  struct statx status {};
  return ::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, 0, &status) == 0 &&
         (status.stx_attributes & status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0;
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

/// Follows the links of `target.path` to the file itself, or to one of the kernel's own links,
/// which it stops at; `status` is then the file's. False for a path that names nothing yet.
bool follow_to_the_file(Target& target, struct stat& status, bool& kernel_link,
                        std::error_code& error) {
  for (int links = 0;; ++links) {
    if (::lstat(target.path.c_str(), &status) != 0) {
      // A new file: creating it reports a missing directory.
      error = absent(errno) ? std::error_code{} : last_error();
      return false;
    }
    if (!S_ISLNK(status.st_mode)) {
      return true;
    }
    if (is_kernel_link(target.path)) {
      kernel_link = true;
      target.descriptor = own_descriptor(target.path);
      const int checked = target.descriptor >= 0 ? ::fstat(target.descriptor, &status)
                                                 : ::stat(target.path.c_str(), &status);
      error = checked == 0 ? std::error_code{} : last_error();
      return checked == 0;
    }
    if (links == kMaxLinks) {
      error = error_of(ELOOP);
      return false;
    }
    if ((error = follow_link(target.path, status))) {
      return false;
    }
  }
}

/// Why the file found may not be written, if it may not: a folder, a file this user may not
/// write, an append-only file.
std::error_code check_writable(const Target& target, const struct stat& status, bool kernel_link) {
  if (S_ISDIR(status.st_mode)) {
    return error_of(EISDIR);
  }
  if (target.descriptor >= 0) {
    return check_writable(target.descriptor);
  }
  // An in-place write would have been refused: so is the replacement.
  if (::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) {
    return last_error();
  }
  return !kernel_link && append_only(target.path) ? error_of(EPERM) : std::error_code{};
}

}  // namespace

Target find_target(const std::string& path, std::error_code& error) {
  Target target;
  struct stat status {};
  bool kernel_link = false;
  // Another program may make the name and remove it the next moment (a sync client, an editor's
  // lock file): a file found that is gone the next moment is looked for again.
  for (int look = 0; look < 3; ++look) {
    target = Target{};
    target.path = path;
    kernel_link = false;
    const bool found = follow_to_the_file(target, status, kernel_link, error);
    target.dir = directory_of(target.path);
    target.name = name_of(target.path);
    if (error) {
      return target;
    }
    if (!found) {
      // A new record can still be linked in whole; whether it can is the new file's to tell.
      target.folder_append_only = append_only(target.dir);
      return target;
    }
    error = check_writable(target, status, kernel_link);
    if (error != std::errc::no_such_file_or_directory) {
      break;
    }
  }
  if (error) {
    return target;
  }
  if (S_ISSOCK(status.st_mode)) {
    error = SaveError::socket;
    return target;
  }
  target.mode = status.st_mode & 07777U;
  target.owner = status.st_uid;
  target.group = status.st_gid;
  // What an open file stands for is written where it is: never replaced, never a record.
  if (S_ISREG(status.st_mode)) {
    target.found = kernel_link ? Found::open_file : Found::regular_file;
  } else {
    target.found = S_ISFIFO(status.st_mode) ? Found::fifo : Found::device;
  }
  target.empty = target.found == Found::regular_file && status.st_size == 0;
  if (target.found == Found::regular_file) {
    target.modified = status.st_mtim.tv_sec;
  }
  // A file mounted over its name (a container's volume) cannot be renamed over: only written.
  const bool replaceable = target.found == Found::regular_file && !mount_point(target.path) &&
                           directory_allows_replacing(target);
  target.way = replaceable ? Way::replace : Way::in_place;
  target.folder_append_only = append_only(target.dir);
  if (replaceable && target.folder_append_only) {
    error = error_of(EPERM);
  } else if (replaceable) {
    error = removal_refused(AT_FDCWD, target.path.c_str());
  }
  return target;
}

}  // namespace vesk42::file_system
