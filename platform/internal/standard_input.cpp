// What both halves' reads of the standard input hand the stream.
#include "platform/standard_input.hpp"

namespace vesk42 {

StandardInput::int_type StandardInput::took(long got) {
  if (got <= 0) {
    return traits_type::eof();
  }
  setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
  return traits_type::to_int_type(*gptr());
}

}  // namespace vesk42
