// Preparing the new file of a save on Linux: made unnamed beside the target where the kernel can,
// or the target opened where it is written in place; room set aside, the name tried.
#include <algorithm>
#include <array>
#include <climits>
#include <ctime>
#include <fcntl.h>
#include <string_view>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/file_list.hpp"
#include "platform/internal/save_steps.hpp"
#include "platform/linux/access_control.hpp"
#include "platform/linux/calls.hpp"
#include "platform/linux/descriptor.hpp"
#include "platform/linux/error_classes.hpp"
#include "text/utf8.hpp"

namespace vesk42::file_system {
namespace {

// The longest name a folder entry may have, in bytes.
constexpr std::size_t kNameMax = NAME_MAX;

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
      return errno == ENOLCK || not_taken(errno) || unsupported(errno) ? std::error_code{}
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

// Without /proc (a container, a chroot) an unnamed file can still be linked by its descriptor,
// where the kernel lets this user: tried on a file of its own, which leaves nothing behind.
bool links_by_descriptor(const Target& target, int dir_fd) {
  const Descriptor probe(
      ::openat(dir_fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR));
  if (!probe.valid()) {
    return false;
  }
  const std::string name = hidden_name(target);
  const bool linked = ::linkat(probe.get(), "", dir_fd, name.c_str(), AT_EMPTY_PATH) == 0;
  if (linked) {
    ::unlinkat(dir_fd, name.c_str(), 0);
  }
  return linked;
}

// Whether the file system has no way to set room aside, however it says so: fusefat says
// "operation not permitted", which a file this user may write gives for nothing else here.
bool cannot_reserve() {
  return unsupported(errno) || not_taken(errno) || not_permitted(errno);
}

// Twelve letters nobody can guess, from one call to the kernel's random source, so that every
// save makes the same calls.
std::string random_letters() {
  constexpr std::string_view kLetters =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::array<unsigned char, kLinuxRandomLetters> random{};
  if (::getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size())) {
    // Only the name's secrecy suffers; the name is still created exclusively.
    random.fill(static_cast<unsigned char>(::getpid()));
  }
  std::string letters;
  for (const unsigned char r : random) {
    letters += kLetters[r % kLetters.size()];
  }
  return letters;
}

// "." and random letters, then "." and the target's name, which is cut at its front (between
// characters, after "_" that keep it as long as the name) where the whole would be longer than a
// name may be. Its last letter or digit is changed, so that no reader ever takes the probe for a
// record (*.txt); a name that ends in something else keeps its ending, which file systems judge.
std::string hidden_probe_name(const Target& target) {
  const std::string letters = random_letters();
  std::string name = probe_ending(target.name);
  if (2 + letters.size() + name.size() <= kNameMax) {
    return "." + letters + "." + name;
  }
  std::size_t from = 2 + letters.size();
  while (from < name.size() && continues_a_character(name[from])) {
    ++from;
  }
  std::string probe = "." + letters + name.substr(from);
  probe.insert(1 + letters.size(), name.size() - probe.size(), '_');  // as long as the name
  return probe;
}

// Why a name that holds the target's could not be made in the folder `dir_fd`, which is there.
// File systems that cannot hold a name say so in their own ways (exFAT "no such file", FAT
// "operation not permitted", others "invalid argument"): where a plain name of letters can be
// made there instead, the name is what the file system refuses.
std::error_code creation_error(int dir_fd) {
  const std::error_code error = last_error();
  if (!name_not_possible(errno)) {
    return error;
  }
  const std::string plain = "." + random_letters();
  const Descriptor made(::openat(dir_fd, plain.c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                 S_IRUSR | S_IWUSR));
  if (!made.valid()) {
    return error;
  }
  ::unlinkat(dir_fd, plain.c_str(), 0);
  return SaveError::unfit_name;
}

// Room set aside at the end of a file that other writes of the run reach first (the dialogue,
// appended to the same file as the record) may be gone by the time the record comes: the volume
// must have as much again. A file system that tells no size (some FUSE mounts report none) is
// taken at its word that the room is set aside.
std::error_code room_beyond(int fd, std::uint64_t size) {
  struct statvfs volume {};
  if (::fstatvfs(fd, &volume) != 0 || volume.f_blocks == 0) {
    return {};
  }
  const auto free = static_cast<std::uint64_t>(volume.f_bavail) * volume.f_frsize;
  return free < size ? error_of(ENOSPC) : std::error_code{};
}

}  // namespace

std::uint64_t stored_size(std::uint64_t bytes, std::uint64_t /*line_ends*/) {
  return bytes;  // written byte for byte
}

std::string hidden_name(const Target& target) {
  const std::string letters = random_letters();
  std::size_t kept = std::min(target.name.size(), kNameMax - 2 - letters.size());
  while (kept > 0 && kept < target.name.size() && continues_a_character(target.name[kept])) {
    --kept;  // a UTF-8 sequence is never split: some file systems refuse a broken one
  }
  return "." + target.name.substr(0, kept) + "." + letters;
}

WrittenFile::~WrittenFile() {
  if (fd >= 0) {
    ::close(fd);
  }
  if (!temporary_name.empty()) {
    ::unlinkat(dir_fd, temporary_name.c_str(), 0);
  }
  if (dir_fd >= 0) {
    ::close(dir_fd);
  }
}

std::error_code create_beside(const Target& target, WrittenFile& file) {
  // Every name from here on is taken in this folder, however long the path to it.
  file.dir_fd = ::open(target.dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (file.dir_fd < 0) {
    return last_error();
  }
  // Unnamed until it is complete: a kill or a crash half-way leaves nothing behind.
  file.fd = ::openat(file.dir_fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (file.fd >= 0) {
    if (::access(proc_path(file.fd).c_str(), F_OK) == 0) {
      file.unnamed = true;
      return {};
    }
    file.linked_by_descriptor = links_by_descriptor(target, file.dir_fd);
    if (file.linked_by_descriptor) {
      file.unnamed = true;
      return {};
    }
    ::close(file.fd);  // it could never be linked in: the new file takes a name of its own
    file.fd = -1;
  } else if (!unsupported(errno) && errno != EISDIR) {
    // EISDIR: a kernel that predates unnamed files; EOPNOTSUPP: a file system without them.
    return last_error();
  }
  if (target.folder_append_only) {
    return error_of(EPERM);  // a name of its own could never be removed again
  }
  // A hidden name of its own, created exclusively and private; a clash is next to impossible,
  // and a few fresh names are tried before giving up.
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string name = hidden_name(target);
    file.fd = ::openat(file.dir_fd, name.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (file.fd >= 0) {
      file.temporary_name = std::move(name);
      // Put in place by a rename, which a folder that lets nothing out refuses: told now. The
      // name it took stays there, empty, as nothing made in such a folder can go.
      return removal_refused(file.dir_fd, file.temporary_name.c_str());
    }
    if (errno != EEXIST) {
      return creation_error(file.dir_fd);
    }
  }
  return error_of(EEXIST);
}

std::error_code open_in_place(const Target& target, WrittenFile& file) {
  file.in_place = true;
  if (target.descriptor >= 0) {
    // Shares the descriptor's offset and its appending, as a write to it would.
    file.shared = true;
    file.fd = ::fcntl(target.descriptor, F_DUPFD_CLOEXEC, 0);
    return file.fd >= 0 ? std::error_code{} : last_error();
  }
  // Never waits: a FIFO that no program reads would hold the run for ever.
  file.fd = ::open(target.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (file.fd < 0) {
    return target.found == Found::fifo && errno == ENXIO ? SaveError::no_reader : last_error();
  }
  struct stat status {};
  if (::fstat(file.fd, &status) != 0) {
    return last_error();
  }
  if (!S_ISREG(status.st_mode)) {
    // A device or a pipe: written at its reader's pace.
    const int flags = ::fcntl(file.fd, F_GETFL);
    return flags >= 0 && ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? std::error_code{}
                                                                             : last_error();
  }
  return {};
}

std::error_code hold_in_place(const WrittenFile& file) {
  struct stat status {};
  if (::fstat(file.fd, &status) != 0) {
    return last_error();
  }
  // Overwritten only once this run holds the file: two runs at once must not mix their texts.
  return S_ISREG(status.st_mode) ? lock_for_writing(file.fd) : std::error_code{};
}

std::error_code reserve(WrittenFile& file, std::uint64_t size) {
  struct stat status {};
  if (size == 0 || file.fd < 0 || ::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    return {};  // a device or a pipe holds no room to set aside
  }
  const int flags = ::fcntl(file.fd, F_GETFL);
  const off_t start =
      flags >= 0 && (flags & O_APPEND) != 0 ? status.st_size : ::lseek(file.fd, 0, SEEK_CUR);
  // A file-size limit (ulimit -f) would stop the write where the room ends; setting room aside
  // beyond the end is not held to it, so it is asked directly.
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      static_cast<std::uint64_t>(std::max<off_t>(start, 0)) + size > limit.rlim_cur) {
    return error_of(EFBIG);
  }
  // The size stays as it is: the earlier text is untouched until the new one overwrites it.
  if (::fallocate(file.fd, FALLOC_FL_KEEP_SIZE, std::max<off_t>(start, 0),
                  static_cast<off_t>(size)) == 0) {
    return file.shared ? room_beyond(file.fd, size) : std::error_code{};
  }
  if (!cannot_reserve()) {
    return last_error();
  }
  if (file.in_place) {
    return {};  // nothing to fill without overwriting the earlier text
  }
  // A new file is filled with zeros instead, which the content then overwrites.
  static constexpr std::array<char, 4096> kZeros{};
  for (std::uint64_t done = 0; done < size;) {
    const auto chunk =
        static_cast<std::size_t>(std::min<std::uint64_t>(size - done, kZeros.size()));
    const ssize_t written = ::pwrite(file.fd, kZeros.data(), chunk, static_cast<off_t>(done));
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return last_error();
    }
    done += static_cast<std::uint64_t>(written);
  }
  return {};
}

std::error_code try_name(const Target& target, const WrittenFile& file) {
  // The hidden name of the new file holds the target's name from its start; this one holds it to
  // its end, whole where it fits, else at the target's own length. Between them every character
  // of the name, its ending and its length are tried; the name itself is never made, so that no
  // other run, table or folder watcher ever sees it before the record.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const std::string name = hidden_probe_name(target);
    const Descriptor probe(::openat(file.dir_fd, name.c_str(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR));
    if (!probe.valid() && errno == EEXIST) {
      continue;
    }
    if (!probe.valid()) {
      return creation_error(file.dir_fd);
    }
    return ::unlinkat(file.dir_fd, name.c_str(), 0) == 0 ? std::error_code{} : last_error();
  }
  return error_of(EEXIST);
}

std::error_code cut_after_content(const Target& target, const WrittenFile& file) {
  struct stat status {};
  if (target.descriptor >= 0 || ::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    return {};  // an open file the program was handed keeps whatever follows
  }
  const off_t end = ::lseek(file.fd, 0, SEEK_CUR);
  if (end < 0) {
    return last_error();
  }
  return end == status.st_size || ::ftruncate(file.fd, end) == 0 ? std::error_code{} : last_error();
}

std::error_code copy_attributes(const Target& target, const WrittenFile& file) {
  if (!target.exists() || file.in_place) {
    return {};
  }
  // A file system that cannot store an owner or a mode, or a user who may not set it, is no
  // reason to lose the save: that part is skipped. Each says so in its own way: EPERM (not this
  // user's to set, or FAT's answer), ENOSYS (many FUSE mounts), ENOTSUP, or EINVAL (a mode or
  // owner it cannot represent).
  const auto skippable = [] {
    return not_permitted(errno) || unsupported(errno) || not_taken(errno);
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
    // Gone since it was found (another program removed it meanwhile): nothing of it is left
    // to keep.
    if (error != std::errc::no_such_file_or_directory) {
      return error;
    }
  }
  // After the owner: a change of owner clears the set-user-ID and set-group-ID bits.
  if (::fchmod(file.fd, static_cast<mode_t>(target.mode)) != 0 && !skippable()) {
    return last_error();
  }
  return {};
}

std::error_code sync(const WrittenFile& file) {
  // EINVAL: a device or a pipe written in place, which holds nothing to sync.
  return ::fsync(file.fd) == 0 || not_taken(errno) ? std::error_code{} : last_error();
}

}  // namespace vesk42::file_system
