// The names results go by: the usual file, and the ending a folder's results are known by.
#pragma once

#include <algorithm>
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

}  // namespace vesk42
