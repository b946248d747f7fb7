// What both systems share of listing: the name order and the test for wildcards.
#include "platform/file_list.hpp"

#include <algorithm>

#include "platform/file_system.hpp"

namespace vesk42::file_system {

bool in_name_order(std::string_view a, std::string_view b) {
  const auto byte = [](char c) { return static_cast<unsigned char>(c); };
  const auto folded = [&](char c) { return c >= 'A' && c <= 'Z' ? byte(c) - 'A' + 'a' : byte(c); };
  if (!std::ranges::equal(a, b, {}, folded, folded)) {
    return std::ranges::lexicographical_compare(a, b, {}, folded, folded);
  }
  return std::ranges::lexicographical_compare(a, b, {}, byte, byte);
}

bool has_wildcards(const std::string& path) {
  const auto base = path.find_last_of(kSeparators);
  return path.find_first_of("*?", base == std::string::npos ? 0 : base + 1) != std::string::npos;
}

}  // namespace vesk42::file_system
