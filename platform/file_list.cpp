// What both systems share of listing: the name order and the test for wildcards.
#include "platform/file_list.hpp"

#include <algorithm>

#include "platform/file_system.hpp"

namespace vesk42::file_system {

bool in_name_order(std::string_view a, std::string_view b) {
  const auto folded = [](unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
  };
  const auto byte = [](char c) { return static_cast<unsigned char>(c); };
  const bool before = std::ranges::lexicographical_compare(
      a, b, [&](char x, char y) { return folded(byte(x)) < folded(byte(y)); });
  const bool after = std::ranges::lexicographical_compare(
      b, a, [&](char x, char y) { return folded(byte(x)) < folded(byte(y)); });
  if (before || after) {
    return before;
  }
  return std::ranges::lexicographical_compare(a, b,
                                              [&](char x, char y) { return byte(x) < byte(y); });
}

bool has_wildcards(const std::string& path) {
  const auto base = path.find_last_of(kSeparators);
  return path.find_first_of("*?", base == std::string::npos ? 0 : base + 1) != std::string::npos;
}

}  // namespace vesk42::file_system
