// The standard input as a buffered stream that never asks for more than has been typed.
#pragma once

#include <array>
#include <cstddef>
#include <streambuf>
#ifdef _WIN32
#include "platform/internal/console.hpp"
#endif

namespace vesk42 {

/// Reads the standard input a block at a time, so that a long word is taken in large pieces
/// rather than one character per library call. Each read returns as soon as anything is there
/// (a line typed at the console, whatever is in a pipe), so the program never waits for more
/// input than the current read needs. On Windows the C runtime turns a typed CR LF into one
/// line feed on the way in; a console is read in UTF-16 and handed on as UTF-8, so that a name
/// in any script arrives whole.
class StandardInput : public std::streambuf {
 public:
  StandardInput() { setg(buffer_.data(), buffer_.data(), buffer_.data()); }

 protected:
  int_type underflow() override;

 private:
  std::array<char, std::size_t{64} * 1024> buffer_;  // filled before it is read: no need to clear
#ifdef _WIN32
  ConsoleInput console_;
#endif
};

}  // namespace vesk42
