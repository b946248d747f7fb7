// The Windows console spoken to in its own tongue, UTF-16, for a program that keeps UTF-8 inside:
// what is typed reaches the program and its file whole, and what it writes shows as it is.
#pragma once

#include <cstddef>
#include <string>
#include <system_error>

namespace vesk42 {

/// The standard input when it is a console: what was typed, as UTF-8, a line at a time, with
/// the console's CR LF as one line feed and Ctrl-Z as the end of the input.
class ConsoleInput {
 public:
  ConsoleInput();
  bool attached() const { return handle_ != nullptr; }
  /// Fills `data` with up to `size` bytes, waiting for a line if none is ready; 0 at the end.
  std::size_t read(char* data, std::size_t size);

 private:
  void* handle_ = nullptr;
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
