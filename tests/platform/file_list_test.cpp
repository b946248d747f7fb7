// The order a folder's results and a wildcard's matches are listed in: as people number files.
#include "platform/file_list.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vesk42::file_system {
namespace {

TEST(NameOrder, ListsNamesAsPeopleNumberThem) {
  // Each list in the order it must come out, whatever order it goes in.
  const std::vector<std::vector<std::string>> orders = {
      {"p1.txt", "p2.txt", "p10.txt", "p11.txt", "p100.txt"},
      {"_a.txt", "b.txt", "Z.txt"},                  // letters of either case together
      {"A.txt", "a.txt", "B.txt"},                   // the same but for case: by byte
      {"p01.txt", "p1.txt", "p001x.txt", "p2.txt"},  // leading zeros: by value, then by byte
      {"p9", "p9.txt", "p9a.txt", "p10"},            // a shorter name first
      {"x2y9z", "x2y10", "x10y1"},                   // each run of digits on its own
      {"p18446744073709551616.txt", "p99999999999999999999.txt"},  // beyond 64 bits
  };
  for (const std::vector<std::string>& want : orders) {
    std::vector<std::string> names(want.rbegin(), want.rend());
    std::ranges::sort(names, in_name_order);
    EXPECT_EQ(names, want);
  }
}

TEST(NameOrder, IsAStrictOrder) {
  const std::vector<std::string> names = {"p1", "P1", "p01", "p1a", "p10", "_", "", "0", "00"};
  for (const std::string& a : names) {
    EXPECT_FALSE(in_name_order(a, a)) << a;
    for (const std::string& b : names) {
      if (a != b) {
        EXPECT_NE(in_name_order(a, b), in_name_order(b, a)) << a << " " << b;
      }
    }
  }
}

}  // namespace
}  // namespace vesk42::file_system
