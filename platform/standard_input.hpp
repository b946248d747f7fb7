// The standard input as a buffered stream that never asks for more than has been typed.
#pragma once

#include <array>
#include <cstddef>
#include <streambuf>
#ifdef _WIN32
#include "platform/console.hpp"
#endif

namespace vesk42 {

/// Reads the standard input a block at a time, so that a long word is taken in large pieces
/// rather than one character per library call. Each read returns as soon as anything is there
/// (a line typed at the console, whatever is in a pipe), so the program never waits for more
/// input than the current read needs. On Windows the C runtime turns a typed CR LF into one
/// line feed on the way in; a console is read in UTF-16 and handed on as UTF-8, so that a name
/// in any script arrives whole.
///
/// An interrupt, a hang-up or a termination (Ctrl-C, a closed terminal, a shutdown) that comes
/// while the program waits for input ends the input instead of the program, and is told by
/// `interrupted()`, so that the run can say where it stopped before it ends by that signal
/// (`end_by`). Elsewhere, such a signal does what it always does. On Windows the same holds of a
/// console's Ctrl-C, Ctrl-Break and close while a line is awaited (told as SIGINT and SIGTERM);
/// an input that is not a console ends as it always has.
class StandardInput : public std::streambuf {
 public:
  StandardInput();
  ~StandardInput() override;
  StandardInput(const StandardInput&) = delete;
  StandardInput& operator=(const StandardInput&) = delete;

  /// The signal that ended a wait for input, or 0.
  int interrupted() const { return interrupted_; }

  /// Ends the program by `signal`, as the signal itself would have (Linux; elsewhere, and where
  /// the signal does not end it, the run ends with the status 128 and the signal).
  static void end_by(int signal);

 protected:
  int_type underflow() override;

 private:
  /// What a read of `got` bytes into the buffer gives the stream: its first byte, or the end of
  /// the input where it read nothing or failed (the run goes on without it).
  int_type took(long got);

  std::array<char, std::size_t{64} * 1024> buffer_;  // filled before it is read: no need to clear
  int signals_ = -1;  ///< where the signals that end a wait are read from, or -1 (Linux)
  int interrupted_ = 0;
#ifdef _WIN32
  ConsoleInput console_;
#endif
};

}  // namespace vesk42
