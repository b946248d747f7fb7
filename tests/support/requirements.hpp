// What a test needs from the machine (root, a tool, mounting): a skip with its reason on a
// developer's machine, a failure where CI runs, whose machines have all of it.
#pragma once

#include <cstdlib>
#include <gtest/gtest.h>
#include <string_view>

namespace vesk42::testing {

/// True under CI=true: there a missing requirement fails rather than skips.
inline bool everything_required() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string_view(ci) == "true";
}

}  // namespace vesk42::testing

/// Skips the test, saying what it needs, unless `condition` holds; fails instead under CI=true.
#define VESK42_REQUIRE(condition, what)                                           \
  do {                                                                            \
    if (!(condition)) {                                                           \
      if (::vesk42::testing::everything_required()) {                             \
        FAIL() << "needs " << (what) << ", which every CI machine has (CI=true)"; \
      }                                                                           \
      GTEST_SKIP() << "needs " << (what);                                         \
    }                                                                             \
  } while (false)
