// Holding a file written in place on Linux against other runs writing it at the same moment.
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/internal/patience.hpp"
#include "platform/internal/save_steps.hpp"
#include "platform/linux/calls.hpp"
#include "platform/linux/descriptor.hpp"
#include "platform/linux/error_classes.hpp"

namespace vesk42::file_system {
namespace {

std::error_code lock_for_writing(int fd) {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  // Open-file-description locks: held by this open file, released when it is closed. Another
  // run writing the same file in place holds it for as long as its write and sync take.
  const auto held_elsewhere = [](int answer) { return answer != 0 && locked_elsewhere(errno); };
  if (persist(
          Wait::in_place_lock, [&] { return ::fcntl(fd, F_OFD_SETLK, &whole); }, held_elsewhere) ==
      0) {
    return {};
  }
  if (locked_elsewhere(errno)) {
    return SaveError::file_in_use;  // a program that keeps a lock of its own on the file
  }
  // A file system without locks is written unlocked, as before.
  return no_locks(errno) ? std::error_code{} : last_error();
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
