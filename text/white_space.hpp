// The white space the program knows, each kind once.
#pragma once

namespace vesk42 {

/// What separates words and numbers as the input stream reads them (its C locale): space, tab,
/// line feed, vertical tab, form feed and carriage return; no byte of 128 or above.
constexpr bool is_stream_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

/// What is taken off around a typed line: space, tab, and the carriage return a line from
/// another system may end in.
constexpr bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

}  // namespace vesk42
