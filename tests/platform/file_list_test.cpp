// The order a folder's results and a wildcard's matches are listed in: as people number files.
#include "platform/file_list.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "platform/save_names.hpp"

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

struct Left {
  std::string name;
  std::optional<std::string> record;  ///< the result's name, "" for a probe, nothing for others
};

TEST(LeftByASave, KnowsTheNamesASaveGivesItsFilesForAMoment) {
  const Left cases[] = {
      {".p017.txt.AbCdEfGhIjKl", "p017.txt"},      // Linux's new file
      {".p017.txt.AbCdEfGhIjKlMnOp", "p017.txt"},  // Windows'
      {".p 1.2.AbCdEfGhIjKl", "p 1.2"},
      {".AbCdEfGhIjKl.p017.tx~", ""},  // the check's probe
      {".AbCdEfGhIjKlMnOp.p017.tx~", ""},
      {".AbCdEfGhIjKl__me_of_a_very_long_name.tx~", ""},  // a probe cut at its front
      {"._p017.txt", std::nullopt},                       // what a Mac leaves
      {".DS_Store", std::nullopt},
      {".hidden.txt", std::nullopt},
      {"p017.txt", std::nullopt},
      {"p017.txt.AbCdEfGhIjKl", std::nullopt},   // not hidden
      {".p017.txt.AbCdEfGhIjK", std::nullopt},   // eleven letters
      {".p017.txt.AbCdEfGhIjK-", std::nullopt},  // not letters
      {".AbCdEfGhIjKl", std::nullopt},
  };
  for (const Left& c : cases) {
    const std::optional<std::string_view> got = left_by_a_save(c.name);
    EXPECT_EQ(got ? std::optional<std::string>(*got) : std::nullopt, c.record) << c.name;
  }
}

TEST(ProbeEnding, NeverEndsAsAResultsNameAndKeepsAnEndingFileSystemsJudge) {
  EXPECT_EQ(probe_ending("p017.txt"), "p017.tx~");
  EXPECT_EQ(probe_ending("P017.TXT"), "P017.TX~");
  EXPECT_EQ(probe_ending("p017"), "p01~");
  EXPECT_EQ(probe_ending("p017."), "p017.");  // a trailing dot or space, which some refuse
  EXPECT_EQ(probe_ending("p017 "), "p017 ");
  EXPECT_EQ(probe_ending("p\xC3\xA9"), "p\xC3\xA9");  // a character beyond ASCII stays whole
  EXPECT_EQ(probe_ending(""), "");
}

struct Match {
  std::string pattern;
  std::string name;
  bool matches;
};

// A wildcard as Windows' shells leave it to the program: "*" any run of characters, "?" any one
// character (a whole UTF-8 character, never a byte of one), the rest as it is.
TEST(MatchesWildcards, MatchesTheWholeNameAsWindowsShellsMean) {
  const Match cases[] = {
      {"*.txt", "p1.txt", true},
      {"*.txt", "p1.txt~", false},  // the short name's trap: the long name alone counts
      {"*.txt", ".txt", true},
      {"p?.txt", "p1.txt", true},
      {"p?.txt", "p10.txt", false},
      {"p?.txt", "p.txt", false},
      {"p?.txt", "p\xC3\xA9.txt", true},  // é is one character
      {"p??.txt", "p\xC3\xA9.txt", false},
      {"p*", "p", true},
      {"*p*1*", "study_p_01", true},
      {"a*b*c", "abbbc", true},
      {"a*b*c", "acb", false},
      {"**", "", true},
      {"", "", true},
      {"", "x", false},
      {"P1.TXT", "P1.TXT", true},  // case is folded by the caller
      {"p1.txt", "P1.TXT", false},
  };
  for (const Match& c : cases) {
    EXPECT_EQ(matches_wildcards(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
  }
}

TEST(HasWildcards, LooksAtTheLastPartOnly) {
  EXPECT_TRUE(has_wildcards("study/*.txt"));
  EXPECT_TRUE(has_wildcards("p?.txt"));
  EXPECT_FALSE(has_wildcards("study/p1.txt"));
  EXPECT_FALSE(has_wildcards("st*dy/p1.txt"));
}

}  // namespace
}  // namespace vesk42::file_system
