// The standard output on Linux, kept from being taken over by a file when the program starts
// without it, and whose vanished reader is a write error rather than the end of the program.
#include "platform/standard_output.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace vesk42 {
namespace {

// A standard descriptor that was closed when the program started must stay taken: the result
// file would otherwise be opened under its number and receive what is meant for the console.
// It is held by /dev/null opened the other way round, so that using it still fails.
void keep_standard_descriptors_taken() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
      const int held = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
      if (held >= 0 && held != fd) {
        ::dup2(held, fd);
        ::close(held);
      }
    }
  }
}

// A reader that goes away (a pager quit early, a dead log) makes a write fail with EPIPE, told
// at the end like a full disk, instead of killing the program before the respondent's result is
// saved. The terminal's own signals keep their meaning.
void make_a_vanished_reader_a_write_error() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace

void set_up_standard_streams() {
  keep_standard_descriptors_taken();
  make_a_vanished_reader_a_write_error();
}

StandardOutput::StandardOutput(int fd) : FileBuffer(fd) {}

StandardOutput::~StandardOutput() {
  sync();
}

std::error_code StandardOutput::put(const char* data, std::size_t size) {
  return FileBuffer::put(data, size);
}

}  // namespace vesk42
