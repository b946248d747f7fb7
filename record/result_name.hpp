// The names results go by: the usual file, the ending a folder's results are known by, and the
// numbers a study's records are given.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/ascii.hpp"

namespace vesk42 {

inline constexpr std::string_view kResultFileName = "vesk42result.txt";

/// What a result's name ends in, in any case, for a folder's table to take it as one.
inline constexpr std::string_view kResultEnding = ".txt";

/// Whether a folder's table takes the file of this name for a result: *.txt, in any case.
constexpr bool named_as_result(std::string_view name) {
  return name.size() >= kResultEnding.size() &&
         std::ranges::equal(name.substr(name.size() - kResultEnding.size()), kResultEnding, {},
                            [](char c) { return lowercase(c); });
}

static_assert(named_as_result(kResultFileName) && named_as_result("P017.TXT") &&
              !named_as_result("p017.txt.bak") && !named_as_result("txt"));

/// The name of a study's record numbered `number`, as --into gives it: "p", the number in at
/// least three digits, ".txt" (p001.txt, p999.txt, p1000.txt).
inline std::string numbered_result_name(std::int64_t number) {
  std::string digits = std::to_string(number);
  if (digits.size() < 3) {
    digits.insert(0, 3 - digits.size(), '0');
  }
  return "p" + digits + std::string(kResultEnding);
}

/// The number a result's name carries in any form a table reads it as a result ("p8.txt",
/// "p008.txt", "P0008.TXT"), or nothing for any other name.
constexpr std::optional<std::int64_t> result_number(std::string_view name) {
  if (!named_as_result(name) || name.size() < 2 + kResultEnding.size() ||
      lowercase(name.front()) != 'p') {
    return std::nullopt;
  }
  const std::string_view digits = name.substr(1, name.size() - 1 - kResultEnding.size());
  std::int64_t number = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9' || number > (INT64_MAX - 9) / 10) {
      return std::nullopt;
    }
    number = number * 10 + (c - '0');
  }
  return number;
}

static_assert(result_number("p8.txt") == 8 && result_number("P0008.TXT") == 8 &&
              result_number("p1000.txt") == 1000 && !result_number("p.txt") &&
              !result_number("p8a.txt") && !result_number("q8.txt") && !result_number("p8.csv"));

}  // namespace vesk42
