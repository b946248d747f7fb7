// Block reads of the standard input.
#include "platform/standard_input.hpp"

#include <cerrno>

#ifdef _WIN32
#include <io.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace vesk42 {
namespace {

long read_some(char* data, std::size_t size) {
#ifdef _WIN32
  return ::_read(0, data, static_cast<unsigned>(size));
#else
  for (;;) {
    const long got = ::read(0, data, size);
    // An input opened without blocking (by whoever started the program) has nothing yet, which
    // is no end: the program waits for it, as it would at any other input.
    if (got >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
      return got;
    }
    pollfd input{0, POLLIN, 0};
    if (::poll(&input, 1, -1) < 0 && errno != EINTR) {
      return -1;
    }
  }
#endif
}

}  // namespace

StandardInput::int_type StandardInput::underflow() {
  if (gptr() < egptr()) {
    return traits_type::to_int_type(*gptr());
  }
  long got = 0;
#ifdef _WIN32
  if (console_.attached()) {
    got = static_cast<long>(console_.read(buffer_.data(), buffer_.size()));
  } else
#endif
  {
    do {
      got = read_some(buffer_.data(), buffer_.size());
    } while (got < 0 && errno == EINTR);
  }
  // The end of the input and a failed read end the input alike: the run goes on without it.
  if (got <= 0) {
    return traits_type::eof();
  }
  setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
  return traits_type::to_int_type(*gptr());
}

}  // namespace vesk42
