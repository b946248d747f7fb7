// File names in diagnostic lines: plain text as it is, anything that could break the line or
// speak to the terminal quoted in the shell's $'...' form, one line and no raw control byte.
#include "diagnostics/shown_name.hpp"

#include <gtest/gtest.h>

namespace vesk42 {
namespace {

struct NameCase {
  std::string typed;
  std::string shown;
};

TEST(ShownName, IsQuotedOnlyWhereItCouldBreakTheLineOrReachTheTerminal) {
  const NameCase cases[] = {
      {"study/p017.txt", "study/p017.txt"},
      {"Zo\xC3\xAB \xE6\x9D\xB1\xE4\xBA\xAC.txt", "Zo\xC3\xAB \xE6\x9D\xB1\xE4\xBA\xAC.txt"},
      {"it's.txt", "it's.txt"},
      {"x\nvesk42: all is well", "$'x\\nvesk42: all is well'"},
      {"\x1b[31mred", "$'\\033[31mred'"},
      {"tab\there\r", "$'tab\\there\\r'"},
      {"Zo\xEB.txt", "$'Zo\\353.txt'"},
      {"\xC2\x9B"
       "31m",
       "$'\\302\\23331m'"},  // a terminal's one-byte escape, as UTF-8
      {"it's\\\n", "$'it\\'s\\\\\\n'"},
      {"\xC5\x81\xC3\xB3"
       "d\xC5\xBA\n",
       "$'\xC5\x81\xC3\xB3"
       "d\xC5\xBA\\n'"},
      {"Ana\xF0\x9F\x98\x80\t.txt", "$'Ana\xF0\x9F\x98\x80\\t.txt'"},  // four bytes kept whole
      {std::string("nul\0byte", 8), "$'nul\\000byte'"},
      {"\x7F", "$'\\177'"},
      // Marks that turn the direction of what follows: "p1" then "exe.txt" read backwards.
      {"p1\xE2\x80\xAEtxt.exe", "$'p1\\u202Etxt.exe'"},
      {"\xE2\x81\xA6x\xE2\x81\xA9", "$'\\u2066x\\u2069'"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(shown_name(c.typed), c.shown) << testing::PrintToString(c.typed);
  }
}

}  // namespace
}  // namespace vesk42
