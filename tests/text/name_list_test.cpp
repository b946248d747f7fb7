// A list of names in one buffer: each name back as added, joined to its folder, sorted by any
// order, and found by its whole path.
#include "text/name_list.hpp"

#include <gtest/gtest.h>

namespace vesk42 {
namespace {

bool shorter(std::string_view a, std::string_view b) {
  return a.size() < b.size();
}

TEST(NameList, GivesEachNameBackJoinedToItsFolderInTheOrderAskedFor) {
  NameList names("study/");
  for (const std::string_view name : {"ccc.txt", "", "a.txt", "bb.txt", "dd.txt"}) {
    names.add(name);
  }
  ASSERT_EQ(names.size(), 5U);
  EXPECT_EQ(names.name(0), "ccc.txt");
  EXPECT_EQ(names.name(1), "");
  EXPECT_EQ(names[2], "study/a.txt");
  // A stable order: names alike in its eyes keep the order they were added in.
  names.sort(shorter);
  const std::vector<std::string> sorted{"study/", "study/a.txt", "study/bb.txt", "study/dd.txt",
                                        "study/ccc.txt"};
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    EXPECT_EQ(names[i], sorted[i]) << i;
  }
  EXPECT_TRUE(names.contains("study/bb.txt"));
  EXPECT_FALSE(names.contains("bb.txt"));
  EXPECT_FALSE(names.contains("study/b"));
  EXPECT_TRUE(NameList().empty());
}

}  // namespace
}  // namespace vesk42
