// The standard output, kept from being taken over by a file when the program starts without it,
// and whose vanished reader is a write error rather than the end of the program.
#include "platform/standard_output.hpp"

#include <cerrno>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vesk42 {
namespace {

#ifndef _WIN32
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
#endif

}  // namespace

void set_up_standard_streams() {
#ifndef _WIN32
  keep_standard_descriptors_taken();
  make_a_vanished_reader_a_write_error();
#endif
}

StandardOutput::StandardOutput(int fd)
    : FileBuffer(fd)
#ifdef _WIN32
      ,
      console_(fd)
#endif
{
}

StandardOutput::~StandardOutput() {
  sync();
#ifdef _WIN32
  if (console_.attached()) {
    static_cast<void>(console_.finish());
  }
#endif
}

std::error_code StandardOutput::put(const char* data, std::size_t size) {
#ifdef _WIN32
  if (console_.attached()) {
    return console_.write(data, size);
  }
#endif
  return FileBuffer::put(data, size);
}

}  // namespace vesk42
