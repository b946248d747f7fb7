// Digits and slashes in their places, then the day checked against its month, leap years too.
#include "text/calendar_date.hpp"

#include <array>

#include "text/ascii.hpp"

namespace vesk42 {
namespace {

/// The number that the one to `most` digits at the front of `text` make, taken off `text`.
std::optional<int> take_number(std::string_view& text, std::size_t least, std::size_t most) {
  std::size_t digits = 0;
  int number = 0;
  while (digits < most && digits < text.size() && is_digit(text[digits])) {
    number = number * 10 + (text[digits] - '0');
    ++digits;
  }
  if (digits < least) {
    return std::nullopt;
  }
  text.remove_prefix(digits);
  return number;
}

bool take_slash(std::string_view& text) {
  if (!text.starts_with('/')) {
    return false;
  }
  text.remove_prefix(1);
  return true;
}

int days_in(int month, int year) {
  constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

}  // namespace

std::optional<CalendarDate> day_first_date(std::string_view text) {
  const std::optional<int> day = take_number(text, 1, 2);
  if (!day || !take_slash(text)) {
    return std::nullopt;
  }
  const std::optional<int> month = take_number(text, 1, 2);
  if (!month || !take_slash(text)) {
    return std::nullopt;
  }
  const std::optional<int> year = take_number(text, 4, 4);
  if (!year || !text.empty() || *year == 0 || *month < 1 || *month > 12 || *day < 1 ||
      *day > days_in(*month, *year)) {
    return std::nullopt;
  }
  return CalendarDate{*year, *month, *day};
}

}  // namespace vesk42
