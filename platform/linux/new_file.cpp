// Preparing the new file of a save on Linux: made unnamed beside the target where the kernel can,
// or the target opened where it is written in place; room set aside, the name tried.
#include <algorithm>
#include <array>
#include <climits>
#include <fcntl.h>
#include <string_view>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_list.hpp"
#include "platform/internal/save_steps.hpp"
#include "platform/linux/calls.hpp"
#include "platform/linux/descriptor.hpp"
#include "platform/linux/error_classes.hpp"
#include "platform/save_names.hpp"
#include "text/utf8.hpp"

namespace vesk42::file_system {
namespace {

// The longest name a folder entry may have, in bytes.
constexpr std::size_t kNameMax = NAME_MAX;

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

}  // namespace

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
    retried_while_held([&] { return ::unlinkat(dir_fd, temporary_name.c_str(), 0); }, EIO);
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

std::error_code sync(const WrittenFile& file) {
  // EINVAL: a device or a pipe written in place, which holds nothing to sync.
  return ::fsync(file.fd) == 0 || not_taken(errno) ? std::error_code{} : last_error();
}

}  // namespace vesk42::file_system
