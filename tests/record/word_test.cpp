// A word's storage: it grows, copies and moves its text whole.
#include "record/word.hpp"

#include <gtest/gtest.h>
#include <string>

namespace vesk42 {
namespace {

TEST(Word, GrowsCopiesAndMovesItsText) {
  Word word;
  EXPECT_TRUE(word.empty());
  std::string expected;
  for (int i = 0; i < 2000; ++i) {
    const std::string piece(static_cast<std::size_t>(i % 37), static_cast<char>('a' + i % 26));
    ASSERT_TRUE(word.append(piece));
    expected += piece;
  }
  EXPECT_EQ(word, expected);
  const Word copy = word;
  Word moved = std::move(word);
  EXPECT_EQ(copy, expected);
  EXPECT_EQ(moved, expected);
  EXPECT_TRUE(word.empty());  // NOLINT(bugprone-use-after-move): a moved-from word is empty
  moved.clear();
  EXPECT_TRUE(moved.empty());
  EXPECT_EQ(copy, expected);
}

}  // namespace
}  // namespace vesk42
