// A date typed day first, DD/MM/YYYY, read as the calendar day it names, if it names one.
#pragma once

#include <optional>
#include <string_view>

namespace vesk42 {

struct CalendarDate {
  int year;
  int month;  ///< 1 to 12
  int day;    ///< 1 to the month's last
  auto operator<=>(const CalendarDate&) const = default;
};

/// The day `text` names where it is written as the prompt asks, DD/MM/YYYY (a one-digit day or
/// month too), and is a real day of the Gregorian calendar (31/02/2026 is none); none otherwise.
std::optional<CalendarDate> day_first_date(std::string_view text);

}  // namespace vesk42
