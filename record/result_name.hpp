// The names results go by: the usual file, the ending a folder's results are known by, and the
// numbers a study's records are given.
#pragma once

#include <algorithm>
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

/// What the hidden folder that holds a record's number for the run that claimed it ends in.
inline constexpr std::string_view kClaimEnding = ".claim";

/// The hidden name that holds the number of `result` for the run that claimed it:
/// ".p008.txt.claim", a folder no listing of results takes for a file.
inline std::string claim_name(std::string_view result) {
  return "." + std::string(result) + std::string(kClaimEnding);
}

/// For a claim's name, the result whose number it holds; nothing for any other name.
constexpr std::optional<std::string_view> claimed_result(std::string_view name) {
  if (name.size() > 1 + kClaimEnding.size() && name.starts_with('.') &&
      name.ends_with(kClaimEnding)) {
    return name.substr(1, name.size() - 1 - kClaimEnding.size());
  }
  return std::nullopt;
}

static_assert(claimed_result(".p008.txt.claim") == "p008.txt" && !claimed_result(".claim") &&
              !claimed_result("p008.txt.claim"));

/// A study's record number as decimal digits, without leading zeros ("0" for zero): of any size,
/// so that no name a folder holds is too large to count.
using RecordNumber = std::string;

/// Whether record number `a` comes before `b`: the shorter first, then digit by digit.
constexpr bool number_below(std::string_view a, std::string_view b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

/// The record number after `number`.
inline RecordNumber next_number(RecordNumber number) {
  std::size_t at = number.size();
  while (at > 0 && number[at - 1] == '9') {
    number[--at] = '0';
  }
  if (at == 0) {
    number.insert(0, 1, '1');
  } else {
    ++number[at - 1];
  }
  return number;
}

/// The name of a study's record numbered `number`, as --into gives it: "p", the number in at
/// least three digits, ".txt" (p001.txt, p999.txt, p1000.txt).
inline std::string numbered_result_name(std::string_view number) {
  std::string digits(number);
  if (digits.size() < 3) {
    digits.insert(0, 3 - digits.size(), '0');
  }
  return "p" + digits + std::string(kResultEnding);
}

/// The number a result's name carries in any form a table reads it as a result ("p8.txt",
/// "p008.txt", "P0008.TXT"), whatever its digits, or nothing for any other name.
constexpr std::optional<std::string_view> result_number(std::string_view name) {
  if (!named_as_result(name) || name.size() < 2 + kResultEnding.size() ||
      lowercase(name.front()) != 'p') {
    return std::nullopt;
  }
  std::string_view digits = name.substr(1, name.size() - 1 - kResultEnding.size());
  if (!std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  while (digits.size() > 1 && digits.front() == '0') {
    digits.remove_prefix(1);
  }
  return digits;
}

static_assert(result_number("p8.txt") == "8" && result_number("P0008.TXT") == "8" &&
              result_number("p000.txt") == "0" && result_number("p1000.txt") == "1000" &&
              result_number("p99999999999999999999.txt") == "99999999999999999999" &&
              !result_number("p.txt") && !result_number("p8a.txt") && !result_number("q8.txt") &&
              !result_number("p8.csv"));
static_assert(number_below("9", "10") &&
              number_below("9223372036854775807", "9223372036854775808") &&
              !number_below("10", "10") && !number_below("11", "10"));

}  // namespace vesk42
