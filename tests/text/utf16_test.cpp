// UTF-16 from the Windows console to UTF-8 and back: names in every script intact, pieces split
// anywhere, and what is not text shown as U+FFFD instead of lost or passed on broken.
#include "text/utf16.hpp"

#include <gtest/gtest.h>

namespace vesk42 {
namespace {

struct Name {
  const char* script;
  std::u16string utf16;
  std::string utf8;
};

// Invented names in several scripts, one beyond the Basic Multilingual Plane.
const Name kNames[] = {
    {"LatinWithDiacritics", u"Zo\u00EB", "Zo\xC3\xAB"},
    {"Polish", u"\u0141ukasz", "\xC5\x81ukasz"},
    {"Japanese", u"\u6771\u4EAC", "\xE6\x9D\xB1\xE4\xBA\xAC"},
    {"Emoji", u"Ana\U0001F600", "Ana\xF0\x9F\x98\x80"},
    // The last code point: both of its halves at the top of their ranges.
    {"TheLastCodePoint", u"Ana\U0010FFFF", "Ana\xF4\x8F\xBF\xBF"},
};

void PrintTo(const Name& name, std::ostream* os) {
  *os << name.script;
}

class Names : public ::testing::TestWithParam<Name> {};

TEST_P(Names, ComeThroughBothWaysIntactInPiecesSplitAnywhere) {
  const Name& name = GetParam();
  for (std::size_t split = 0; split <= name.utf16.size(); ++split) {
    char16_t high = 0;
    std::string utf8;
    append_utf8(std::u16string_view(name.utf16).substr(0, split), high, utf8);
    append_utf8(std::u16string_view(name.utf16).substr(split), high, utf8, true);
    EXPECT_EQ(utf8, name.utf8) << "split after " << split;
  }
  for (std::size_t split = 0; split <= name.utf8.size(); ++split) {
    std::string pending;
    std::u16string utf16;
    append_utf16(std::string_view(name.utf8).substr(0, split), pending, utf16);
    append_utf16(std::string_view(name.utf8).substr(split), pending, utf16, true);
    EXPECT_EQ(utf16, name.utf16) << "split after " << split;
  }
}

INSTANTIATE_TEST_SUITE_P(Utf16, Names, ::testing::ValuesIn(kNames),
                         [](const auto& test) { return std::string(test.param.script); });

struct Broken16 {
  const char* name;
  std::u16string utf16;
  std::string utf8;
};

const Broken16 kBroken16[] = {
    {"LoneHighSurrogate",
     u"a\xD83D"
     u"b",
     "a\xEF\xBF\xBD"
     "b"},
    {"LoneLowSurrogate",
     u"a\xDE00"
     u"b",
     "a\xEF\xBF\xBD"
     "b"},
    {"LoneLowSurrogateAtTheTopOfItsRange",
     u"a\xDFFF"
     u"b",
     "a\xEF\xBF\xBD"
     "b"},
    {"TwoHighSurrogates", u"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
    {"HighSurrogateAtTheVeryEnd", u"a\xD83D", "a\xEF\xBF\xBD"},
};

TEST(Utf16, ASurrogateWithoutItsOtherHalfBecomesTheReplacementCharacter) {
  for (const Broken16& c : kBroken16) {
    char16_t high = 0;
    std::string utf8;
    append_utf8(c.utf16, high, utf8, true);
    EXPECT_EQ(utf8, c.utf8) << c.name;
  }
}

TEST(Utf16, AHighSurrogateAtTheEndOfAPieceWaitsForTheNext) {
  char16_t high = 0;
  std::string utf8;
  append_utf8(u"Ana\xD83D", high, utf8);
  EXPECT_EQ(utf8, "Ana");
  append_utf8(u"\xDE00\r\n", high, utf8);
  EXPECT_EQ(utf8, "Ana\xF0\x9F\x98\x80\r\n");
}

struct Broken8 {
  const char* name;
  std::string utf8;
  std::u16string utf16;
};

const Broken8 kBroken8[] = {
    {"Latin1Byte", "Zo\xEB", u"Zo\uFFFD"},
    {"OverlongSlash", "\xC0\xAF", u"\uFFFD\uFFFD"},
    {"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"BeyondUnicode", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"TruncatedThenAscii",
     "\xE6\x9D"
     "a",
     u"\uFFFD"
     "a"},
    {"TruncatedAtTheVeryEnd", "a\xF0\x9F\x98", u"a\uFFFD"},
    {"StrayContinuation",
     "\x80"
     "a",
     u"\uFFFD"
     "a"},
};

TEST(Utf16, BytesThatAreNotUtf8BecomeTheReplacementCharacter) {
  for (const Broken8& c : kBroken8) {
    std::string pending;
    std::u16string utf16;
    append_utf16(c.utf8, pending, utf16, true);
    EXPECT_EQ(utf16, c.utf16) << c.name;
    EXPECT_EQ(pending, "") << c.name;
  }
}

// Names go to Windows' file calls only where the conversion is exact: a stand-in character would
// name another file.
TEST(Utf16, ANameIsConvertedExactlyOrNotAtAll) {
  for (const Name& name : kNames) {
    EXPECT_EQ(utf16_exact(name.utf8), name.utf16) << name.script;
  }
  for (const Broken8& c : kBroken8) {
    EXPECT_EQ(utf16_exact(c.utf8), std::nullopt) << c.name;
  }
}

// Windows hands over arguments as UTF-16, which may hold a surrogate without its other half: it
// keeps bytes that no exact conversion takes back, so such a name is refused, never replaced.
TEST(Utf16, ALoneSurrogateInAnArgumentKeepsBytesNoConversionTakes) {
  for (const Name& name : kNames) {
    EXPECT_EQ(utf8_keeping_lone_surrogates(name.utf16), name.utf8) << name.script;
  }
  const std::string kept = utf8_keeping_lone_surrogates(u"p\xD83D.txt");
  EXPECT_EQ(kept, "p\xED\xA0\xBD.txt");
  EXPECT_EQ(utf16_exact(kept), std::nullopt);
}

}  // namespace
}  // namespace vesk42
