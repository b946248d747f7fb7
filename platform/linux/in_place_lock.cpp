// Holding a file written in place on Linux against other runs writing it at the same moment.
#include <array>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/internal/save_steps.hpp"
#include "platform/linux/calls.hpp"
#include "platform/linux/descriptor.hpp"
#include "platform/linux/error_classes.hpp"

namespace vesk42::file_system {
namespace {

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

}  // namespace

std::error_code hold_in_place(const WrittenFile& file) {
  struct stat status {};
  if (::fstat(file.fd, &status) != 0) {
    return last_error();
  }
  // Overwritten only once this run holds the file: two runs at once must not mix their texts.
  return S_ISREG(status.st_mode) ? lock_for_writing(file.fd) : std::error_code{};
}

}  // namespace vesk42::file_system
