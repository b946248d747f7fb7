// The standard output as a buffered stream that remembers why a write failed.
#pragma once

#include "platform/file_buffer.hpp"
#ifdef _WIN32
#include "platform/console.hpp"
#endif

namespace vesk42 {

/// Sets the standard streams up for the whole run, once, before anything is read or written: a
/// standard descriptor the program was started without is kept taken (so that no file is opened
/// under its number), and a reader that goes away is a write error, never the end of the program.
void set_up_standard_streams();

/// The standard output (or error: `fd` 2), a buffer at a time. A failed write (a full device, a
/// closed descriptor, a pipe whose reader has gone) fails the stream and keeps its reason for the
/// end of the run. A Windows console is written in UTF-16, so that any name shows as typed.
class StandardOutput : public FileBuffer {
 public:
  explicit StandardOutput(int fd = 1);
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;
  ~StandardOutput() override;

 protected:
  std::error_code put(const char* data, std::size_t size) override;

#ifdef _WIN32
 private:
  ConsoleOutput console_;
#endif
};

}  // namespace vesk42
