// A date typed day first: the real days of the calendar in the prompt's form, and nothing else.
#include "text/calendar_date.hpp"

#include <gtest/gtest.h>

namespace vesk42 {
namespace {

// Checks day_first_date against tables of typed text: day and month may have one or two digits,
// the year has four, and the result is ordered year, month, day, so 04/01/2026 gives {2026, 1, 4}.
TEST(DayFirstDate, NamesTheDayOfEveryRealDateInThePromptsForm) {
  const struct {
    std::string_view typed;
    CalendarDate day;
  } dates[] = {
      {"04/01/2026", {2026, 1, 4}},  {"4/1/2026", {2026, 1, 4}},    {"31/12/1999", {1999, 12, 31}},
      {"29/02/2024", {2024, 2, 29}}, {"29/02/2000", {2000, 2, 29}}, {"30/4/2026", {2026, 4, 30}},
      {"01/01/0001", {1, 1, 1}},
  };
  for (const auto& date : dates) {
    EXPECT_EQ(day_first_date(date.typed), date.day) << date.typed;
  }
}

// Leap years are tried from both sides: 1900 divides by 100 but not by 400, so its 29 February is
// refused, while that of 2000 is accepted above.
TEST(DayFirstDate, NamesNoDayForAnythingElse) {
  for (const std::string_view typed :
       {"31/02/2026",  "29/02/2026",  "29/02/1900",  "31/04/2026",  "00/01/2026", "01/00/2026",
        "01/13/2026",  "01/01/0000",  "4.1.2026",    "2026-01-04",  "04/01/26",   "04/01/20266",
        "004/01/2026", "04/01/2026x", " 04/01/2026", "04/01/2026 ", "4/1/",       "",
        "/01/2026",    "+4/01/2026",  "04//2026"}) {
    EXPECT_EQ(day_first_date(typed), std::nullopt) << typed;
  }
}

}  // namespace
}  // namespace vesk42
