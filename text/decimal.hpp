// Numbers as the program writes them: plain decimal, whatever locale a stream carries.
#pragma once

#include <array>
#include <charconv>
#include <concepts>
#include <string>

namespace vesk42 {

/// Appends `value` with a minus sign if negative and no grouping, padding or plus sign.
template <std::integral Number>
void append_decimal(std::string& text, Number value) {
  std::array<char, 24> digits;  // enough for any 64-bit value and its sign
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  text.append(digits.data(), end);
}

}  // namespace vesk42
