// ISO 8601 times from the calendar of <chrono>, independent of the time zone and the locale.
#include "console/utc_time.hpp"

#include <chrono>

namespace vesk42 {
namespace {

// Splits a count of seconds since 1970 began in UTC into date and time of day, and appends them as
// zero-padded fields: 0 gives 1970-01-01T00:00:00Z. A number longer than its width is kept whole.
void append_padded(std::string& text, long long value, int digits) {
  std::string number = std::to_string(value);
  if (number.size() < static_cast<std::size_t>(digits)) {
    text.append(static_cast<std::size_t>(digits) - number.size(), '0');
  }
  text += number;
}

}  // namespace

void append_utc_time(std::string& text, std::int64_t seconds) {
  using namespace std::chrono;
  const sys_seconds moment{std::chrono::seconds{seconds}};
  // floor rounds towards the past, so times before 1970 work too: -1 falls on 1969-12-31 and
  // leaves 23:59:59, where rounding towards zero would pick 1970-01-01.
  const sys_days day = floor<days>(moment);
  const year_month_day date{day};
  const hh_mm_ss time{moment - day};
  append_padded(text, static_cast<int>(date.year()), 4);
  text += '-';
  append_padded(text, static_cast<unsigned>(date.month()), 2);
  text += '-';
  append_padded(text, static_cast<unsigned>(date.day()), 2);
  text += 'T';
  append_padded(text, time.hours().count(), 2);
  text += ':';
  append_padded(text, time.minutes().count(), 2);
  text += ':';
  append_padded(text, time.seconds().count(), 2);
  text += 'Z';
}

}  // namespace vesk42
