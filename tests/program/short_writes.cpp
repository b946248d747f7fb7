// Loaded ahead of the C library into the program under test: every write asks the kernel for at
// most a few hundred bytes, so the program meets a short write, as a pipe, a signal or a quota
// can leave one, at every write larger than that.
#include <algorithm>
#include <cstddef>
#include <sys/syscall.h>
#include <unistd.h>

extern "C" ssize_t write(int fd, const void* data, std::size_t size) {
  // An odd size, so that the pieces end at every kind of place in the text.
  constexpr std::size_t kMost = 509;
  return ::syscall(SYS_write, fd, data, std::min(size, kMost));
}
