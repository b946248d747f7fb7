// A typed line judged as a rating, or as a name or a date the record can hold.
#include "interview/typed_line.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace vesk42 {
namespace {

struct RatingCase {
  std::string typed;
  std::optional<std::int32_t> rating;
};

TEST(RatingTyped, IsExactlyZeroToThreeWithSpacesAroundAllowed) {
  const RatingCase cases[] = {
      {"0", 0},
      {"3", 3},
      {"  2 ", 2},
      {"\t1\r", 1},
      {"\xEF\xBC\x92", 2},              // full-width 2, as a Japanese input method gives it
      {"\xE3\x80\x80\xEF\xBC\x90", 0},  // after an ideographic space
      {"\xEF\xBC\x92\xE3\x80\x80", 2},  // and before one
      {"\xEF\xBC\x93", 3},
      {"4", std::nullopt},
      {"22", std::nullopt},
      {"2.5", std::nullopt},
      {"1,", std::nullopt},
      {"-1", std::nullopt},
      {"+1", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"1 2", std::nullopt},
      {"no", std::nullopt},
      {"O", std::nullopt},
      {"\xEF\xBC\x94", std::nullopt},              // full-width 4
      {"\xEF\xBC\x90\xEF\xBC\x93", std::nullopt},  // full-width 03
  };
  for (const RatingCase& c : cases) {
    EXPECT_EQ(rating_typed(c.typed), c.rating) << "typed: \"" << c.typed << "\"";
  }
}

struct StorableCase {
  std::string typed;
  std::optional<std::string_view> why;
};

TEST(WhyNotStorable, NamesWhatTheRecordCannotHold) {
  const StorableCase cases[] = {
      {"Mary Ann", std::nullopt},
      {"van Dijk", std::nullopt},
      {"\xE5\xB1\xB1\xE7\x94\xB0 \xE5\xA4\xAA\xE9\x83\x8E", std::nullopt},  // 山田 太郎
      {"Zo\xC3\xAB", std::nullopt},
      {"", "nothing was typed"},
      {"Mary\tAnn", "a tab cannot be kept in the record"},
      {"Mary\x1b[2J", "a control character cannot be kept in the record"},
      {"Mary\x7F", "a control character cannot be kept in the record"},              // DEL
      {"Zo\xEB", "these characters are not text the record can keep"},               // Latin-1
      {"\xC0\xAF", "these characters are not text the record can keep"},             // overlong
      {"Ana\xF0\x8F\xBF\xBF", "these characters are not text the record can keep"},  // overlong
      {"\xED\xA0\x80", "these characters are not text the record can keep"},         // a surrogate
  };
  for (const StorableCase& c : cases) {
    EXPECT_EQ(why_not_storable(c.typed), c.why) << "typed: \"" << c.typed << "\"";
  }
  EXPECT_EQ(without_spaces_around("  Mary Ann \r"), "Mary Ann");
}

}  // namespace
}  // namespace vesk42
