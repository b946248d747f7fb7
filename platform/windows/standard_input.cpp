// Block reads of the standard input on Windows: a console in UTF-16, anything else as bytes.
#include "platform/standard_input.hpp"

#include <cerrno>
#include <io.h>
#include <windows.h>

namespace vesk42 {

StandardInput::StandardInput() {
  setg(buffer_.data(), buffer_.data(), buffer_.data());
}

StandardInput::~StandardInput() = default;

// As the console's own handler ends a program at Ctrl-C or a close.
void StandardInput::end_by(int /*signal*/) {
  ::ExitProcess(STATUS_CONTROL_C_EXIT);
}

StandardInput::int_type StandardInput::underflow() {
  if (gptr() < egptr()) {
    return traits_type::to_int_type(*gptr());
  }
  long got = 0;
  if (console_.attached()) {
    got = static_cast<long>(console_.read(buffer_.data(), buffer_.size()));
    interrupted_ = console_.withdrawn();
  } else {
    do {
      got = ::_read(0, buffer_.data(), static_cast<unsigned>(buffer_.size()));
    } while (got < 0 && errno == EINTR);
  }
  return took(got);
}

}  // namespace vesk42
