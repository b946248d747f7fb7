// ASCII letters and digits, whatever the locale: file endings, column names, page anchors, the
// order of names.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace vesk42 {

constexpr bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

constexpr bool is_letter_or_digit(char c) {
  return is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr char lowercase(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string lowercase(std::string_view text) {
  std::string lowered(text.size(), '\0');
  std::ranges::transform(text, lowered.begin(), [](char c) { return lowercase(c); });
  return lowered;
}

/// True where `a` and `b` are alike but for the case of ASCII letters.
inline bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(
      a, b, {}, [](char c) { return lowercase(c); }, [](char c) { return lowercase(c); });
}

}  // namespace vesk42
