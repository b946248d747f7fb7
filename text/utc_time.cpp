// ISO 8601 times in UTC for any moment a file system can hold, independent of the time zone and
// the locale: the proleptic Gregorian calendar computed in 64 bits, where <chrono>'s years end at
// 32767.
#include "text/utc_time.hpp"

#include <cstdlib>

namespace vesk42 {
namespace {

void append_padded(std::string& text, std::uint64_t value, int digits) {
  std::string number = std::to_string(value);
  if (number.size() < static_cast<std::size_t>(digits)) {
    text.append(static_cast<std::size_t>(digits) - number.size(), '0');
  }
  text += number;
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

struct CivilDate {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

// Days since 1970-01-01 as a date, by eras of 400 years (146097 days), which repeat exactly.
CivilDate civil_from_days(std::int64_t days) {
  const std::int64_t z = days + 719'468;  // days since 0000-03-01
  const std::int64_t era = floor_div(z, 146'097);
  const auto day_of_era = static_cast<std::uint64_t>(z - era * 146'097);
  const std::uint64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36'524 - day_of_era / 146'096) / 365;
  const std::uint64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);  // from March 1st
  const std::uint64_t shifted_month = (5 * day_of_year + 2) / 153;             // March is 0
  const auto day = static_cast<unsigned>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
  const auto month =
      static_cast<unsigned>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
  const std::int64_t year =
      static_cast<std::int64_t>(year_of_era) + era * 400 + (month <= 2 ? 1 : 0);
  return {year, month, day};
}

}  // namespace

void append_utc_time(std::string& text, std::int64_t seconds) {
  const std::int64_t days = floor_div(seconds, 86'400);
  // The remainder itself, never `days * 86'400`, which leaves 64 bits for the earliest times.
  const std::int64_t remainder = seconds % 86'400;
  const auto second_of_day =
      static_cast<std::uint64_t>(remainder < 0 ? remainder + 86'400 : remainder);
  const CivilDate date = civil_from_days(days);
  // Four digits for the years 0000 to 9999; beyond them the expanded form, signed.
  if (date.year < 0 || date.year > 9999) {
    text += date.year < 0 ? '-' : '+';
  }
  append_padded(text, static_cast<std::uint64_t>(std::llabs(date.year)), 4);
  text += '-';
  append_padded(text, date.month, 2);
  text += '-';
  append_padded(text, date.day, 2);
  text += 'T';
  append_padded(text, second_of_day / 3600, 2);
  text += ':';
  append_padded(text, second_of_day / 60 % 60, 2);
  text += ':';
  append_padded(text, second_of_day % 60, 2);
  text += 'Z';
}

}  // namespace vesk42
