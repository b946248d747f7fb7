// ASCII letters made small, whatever the locale: file endings, column names, page anchors.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace vesk42 {

constexpr char lowercase(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string lowercase(std::string_view text) {
  std::string lowered(text.size(), '\0');
  std::ranges::transform(text, lowered.begin(), [](char c) { return lowercase(c); });
  return lowered;
}

}  // namespace vesk42
