// Saved times in UTC, from the beginning of 64-bit time to its end.
#include "text/utc_time.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace vesk42 {
namespace {

struct Moment {
  std::int64_t seconds;
  const char* shown;
};

TEST(UtcTime, EverySixtyFourBitTimeIsADateOfTheProlepticCalendar) {
  constexpr std::int64_t kEarliest = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kLatest = std::numeric_limits<std::int64_t>::max();
  for (const Moment& moment : {
           Moment{0, "1970-01-01T00:00:00Z"},
           Moment{-1, "1969-12-31T23:59:59Z"},
           Moment{1'797'261'922, "2026-12-14T15:25:22Z"},
           Moment{951'782'400, "2000-02-29T00:00:00Z"},
           Moment{-62'167'219'200, "0000-01-01T00:00:00Z"},
           Moment{-62'167'219'201, "-0001-12-31T23:59:59Z"},
           Moment{253'402'300'800, "+10000-01-01T00:00:00Z"},
           // The ends of the range, where a product of days and seconds would leave 64 bits.
           Moment{kEarliest, "-292277022657-01-27T08:29:52Z"},
           Moment{kLatest, "+292277026596-12-04T15:30:07Z"},
       }) {
    std::string text;
    append_utc_time(text, moment.seconds);
    EXPECT_EQ(text, moment.shown) << moment.seconds;
  }
}

}  // namespace
}  // namespace vesk42
