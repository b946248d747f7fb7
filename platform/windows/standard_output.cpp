// The standard output on Windows: a console written in UTF-16, anything else as bytes.
#include "platform/standard_output.hpp"

namespace vesk42 {

// Nothing to set up: Windows has no SIGPIPE, and a write to a pipe whose reader has gone fails.
void set_up_standard_streams() {}

StandardOutput::StandardOutput(int fd) : FileBuffer(fd), console_(fd) {}

StandardOutput::~StandardOutput() {
  sync();
  if (console_.attached()) {
    static_cast<void>(console_.finish());
  }
}

std::error_code StandardOutput::put(const char* data, std::size_t size) {
  if (console_.attached()) {
    return console_.write(data, size);
  }
  return FileBuffer::put(data, size);
}

}  // namespace vesk42
