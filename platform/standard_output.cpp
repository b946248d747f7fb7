// Buffered writes to the standard output, with the reason of the first failure kept.
#include "platform/standard_output.hpp"

#include <cerrno>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/file_system.hpp"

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
#endif

}  // namespace

StandardOutput::StandardOutput() {
#ifndef _WIN32
  keep_standard_descriptors_taken();
#endif
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

StandardOutput::int_type StandardOutput::overflow(int_type ch) {
  if (drain() != 0) {
    return traits_type::eof();
  }
  if (!traits_type::eq_int_type(ch, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
  }
  return traits_type::not_eof(ch);
}

int StandardOutput::sync() {
  return drain();
}

int StandardOutput::drain() {
  if (!error_) {
    error_ = file_system::write_all(1, pbase(), static_cast<std::size_t>(pptr() - pbase()));
  }
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return error_ ? -1 : 0;
}

}  // namespace vesk42
