// The Windows console spoken to in its own tongue, UTF-16, for a program that keeps UTF-8 inside:
// what is typed reaches the program and its file whole, and what it writes shows as it is.
// Windows only: a Linux terminal hands the program the bytes typed, and takes the bytes written.
#pragma once

#include <cstddef>
#include <string>
#include <system_error>

namespace vesk42 {

/// The standard input when it is a console: what was typed, as UTF-8, a line at a time, with
/// the console's CR LF as one line feed and Ctrl-Z as the end of the input. Ctrl-C, Ctrl-Break
/// or the console's close while it waits for a line end the input instead of the program, and
/// are told by `withdrawn()`; elsewhere they do what they always do.
class ConsoleInput {
 public:
  ConsoleInput();
  ~ConsoleInput();
  ConsoleInput(const ConsoleInput&) = delete;
  ConsoleInput& operator=(const ConsoleInput&) = delete;
  bool attached() const { return handle_ != nullptr; }
  /// Fills `data` with up to `size` bytes, waiting for a line if none is ready; 0 at the end.
  std::size_t read(char* data, std::size_t size);
  /// The signal that stands for the console event that ended a wait for a line (SIGINT for
  /// Ctrl-C and Ctrl-Break, SIGTERM for a close, a log-off or a shutdown), or 0.
  int withdrawn() const { return withdrawn_; }

 private:
  /// Whether a console event came while a line was awaited, waiting up to `ms` for its handler.
  bool event_came(unsigned long ms);

  void* handle_ = nullptr;
  int withdrawn_ = 0;
  std::string ready_;  ///< converted and not yet handed out
  char16_t high_surrogate_ = 0;
  bool carriage_return_ = false;
  bool ended_ = false;
};

/// The standard output or error when it is a console: UTF-8 shown as such; bytes that are not
/// UTF-8 show as U+FFFD.
class ConsoleOutput {
 public:
  explicit ConsoleOutput(int fd);
  bool attached() const { return handle_ != nullptr; }
  std::error_code write(const char* data, std::size_t size);
  /// Shows a sequence the text ended in the middle of as U+FFFD.
  std::error_code finish();

 private:
  std::error_code show(const std::u16string& text);

  void* handle_ = nullptr;
  std::string pending_;  ///< the start of a sequence whose rest is still to come
};

}  // namespace vesk42
