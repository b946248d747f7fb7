// Setting space aside on Linux for a save's new text before anything of the earlier one goes.
#include <algorithm>
#include <array>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/internal/save_steps.hpp"
#include "platform/linux/calls.hpp"
#include "platform/linux/descriptor.hpp"
#include "platform/linux/error_classes.hpp"

namespace vesk42::file_system {
namespace {

// Whether the file system has no way to reserve space, however it says so: fusefat says
// "operation not permitted", which a file this user may write gives for nothing else here.
bool cannot_reserve() {
  return unsupported(errno) || not_taken(errno) || not_permitted(errno);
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

/// The failure of a write that reserved space, as the reader should hear it: a share whose
/// protocol has no word for a full disk (SFTP) answers an I/O error, which its volume's free room
/// shows to be one.
std::error_code room_failure(int fd, std::uint64_t size) {
  const std::error_code error = last_error();
  struct statvfs volume {};
  if (error == std::errc::io_error && ::fstatvfs(fd, &volume) == 0 && volume.f_blocks != 0 &&
      static_cast<std::uint64_t>(volume.f_bavail) * volume.f_frsize < size) {
    return error_of(ENOSPC);
  }
  return error;
}

}  // namespace

std::uint64_t stored_size(std::uint64_t bytes, std::uint64_t /*line_ends*/) {
  return bytes;  // written byte for byte
}

std::error_code reserve(WrittenFile& file, std::uint64_t size) {
  struct stat status {};
  if (size == 0 || file.fd < 0 || ::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    return {};  // a device or a pipe holds no room to set aside
  }
  const int flags = ::fcntl(file.fd, F_GETFL);
  const off_t start =
      flags >= 0 && (flags & O_APPEND) != 0 ? status.st_size : ::lseek(file.fd, 0, SEEK_CUR);
  // A file-size limit (ulimit -f) would stop the write where the reserved space ends; reserving
  // space beyond the end is not held to it, so it is asked directly.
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
      return room_failure(file.fd, size);
    }
    done += static_cast<std::uint64_t>(written);
  }
  // Written, but perhaps only into this computer's cache: a file system that keeps its room
  // elsewhere (a share on a file server) learns it has none when the data reaches it. Synced
  // now, a full share says so before the first question instead of after the last.
  if (::fsync(file.fd) != 0 && !not_taken(errno) && !unsupported(errno)) {
    return room_failure(file.fd, size);
  }
  return {};
}

}  // namespace vesk42::file_system
