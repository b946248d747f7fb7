// Text below everything: UTF-8 checked a character at a time, ASCII letters, white space and
// the parts of a path.
#include <gtest/gtest.h>
#include <string>

#include "text/ascii.hpp"
#include "text/path.hpp"
#include "text/utf8.hpp"
#include "text/white_space.hpp"

namespace vesk42 {
namespace {

struct Sequence {
  std::string bytes;
  std::size_t length;
};

TEST(Utf8, TakesWholeShortestCharactersOnly) {
  const Sequence cases[] = {
      {"a", 1},
      {"\xC3\xAB", 2},          // ë
      {"\xE6\x9D\xB1", 3},      // 東
      {"\xF0\x9F\x98\x80", 4},  // an emoji
      {"\xC3", 0},              // cut short
      {"\xAB", 0},              // a continuation alone
      {"\xC0\xAF", 0},          // overlong
      {"\xE0\x80\xAF", 0},      // overlong
      {"\xF0\x8F\xBF\xBF", 0},  // overlong, four bytes for U+FFFF
      {"\xED\xA0\x80", 0},      // a surrogate
      {"\xF4\x90\x80\x80", 0},  // beyond Unicode
      {"", 0},
  };
  for (const Sequence& c : cases) {
    EXPECT_EQ(utf8_sequence_length(c.bytes), c.length) << testing::PrintToString(c.bytes);
  }
  EXPECT_TRUE(is_utf8("Zo\xC3\xAB \xE6\x9D\xB1"));
  EXPECT_FALSE(is_utf8("Zo\xEB"));
  EXPECT_TRUE(continues_a_character('\x80'));
  EXPECT_FALSE(continues_a_character('\xC3'));
}

TEST(Ascii, FoldsLettersOnly) {
  EXPECT_EQ(lowercase("P017.TXT"), "p017.txt");
  EXPECT_EQ(lowercase("\xC3\x89"), "\xC3\x89");  // É is not ASCII
  EXPECT_TRUE(equal_ignoring_case("Thumbs.DB", "thumbs.db"));
  EXPECT_FALSE(equal_ignoring_case("thumbs.db", "thumbs.db "));
  EXPECT_TRUE(is_letter_or_digit('z'));
  EXPECT_FALSE(is_letter_or_digit('~'));
}

TEST(WhiteSpace, IsTheStreamsOrTheLinesAsAsked) {
  for (const char c : std::string(" \t\n\v\f\r")) {
    EXPECT_TRUE(is_stream_space(c)) << int{c};
  }
  EXPECT_FALSE(is_stream_space('\xA0'));
  EXPECT_TRUE(is_blank('\r'));
  EXPECT_FALSE(is_blank('\n'));
}

TEST(Path, SplitsAtTheLastSeparator) {
  EXPECT_EQ(name_in("study/p1.txt", "/"), "p1.txt");
  EXPECT_EQ(folder_part("study/p1.txt", "/"), "study/");
  EXPECT_EQ(name_in("p1.txt", "/"), "p1.txt");
  EXPECT_EQ(folder_part("p1.txt", "/"), "");
  EXPECT_EQ(name_in("a\\b/c.txt", "/\\"), "c.txt");
  EXPECT_EQ(folder_part("/p1.txt", "/"), "/");
}

}  // namespace
}  // namespace vesk42
