// The syntax of `--export=spss`: the data inline in fixed columns (counted in bytes, so that any
// UTF-8 name goes in as it is), then its labels and each scale's reliability.
#include "study/spss_syntax.hpp"

#include <algorithm>
#include <string>

#include "diagnostics/shown_name.hpp"
#include "questionnaire/answer_legend.hpp"
#include "questionnaire/item_bank.hpp"
#include "questionnaire/severity.hpp"
#include "study/result_table.hpp"
#include "text/ascii.hpp"
#include "text/calendar_date.hpp"
#include "text/decimal.hpp"
#include "text/utc_time.hpp"
#include "text/utf8.hpp"

namespace vesk42 {
namespace {

/// How a variable's cells are read: text, a whole number, a day, or a moment.
enum class Kind { text, number, day, moment };

struct Variable {
  // cppcheck-suppress unusedStructMember ; read through variables()
  std::string name;
  // cppcheck-suppress unusedStructMember ; read through variables()
  Kind kind;
  // cppcheck-suppress unusedStructMember ; read through variables()
  std::size_t least_width;  ///< what its input format needs, whatever the data holds
};

constexpr std::size_t kFile = 0;
constexpr std::size_t kFirstName = 1;
constexpr std::size_t kLastName = 2;
constexpr std::size_t kDate = 3;
constexpr std::size_t kDateTyped = 4;
constexpr std::size_t kFirstItem = 5;
constexpr std::size_t kFirstScore = kFirstItem + kItemCount;
constexpr std::size_t kFirstBand = kFirstScore + kScaleCount;
constexpr std::size_t kSaved = kFirstBand + kScaleCount;
constexpr std::size_t kOutOfRange = kSaved + 1;
constexpr std::size_t kStoppedAt = kOutOfRange + 1;
constexpr std::size_t kCounted = kStoppedAt + 1;
constexpr std::size_t kSameRecordAs = kCounted + 1;
static_assert(kSameRecordAs + 1 == kSpssVariables);

/// The first day of the calendar SPSS and PSPP count days in: an earlier date is missing there.
constexpr int kFirstYear = 1583;

/// Every variable, in the data set's order: the table's columns, with `date_typed` after `date`.
std::array<Variable, kSpssVariables> variables() {
  std::array<Variable, kSpssVariables> all;
  all[kFile] = {"file", Kind::text, 1};
  all[kFirstName] = {"first_name", Kind::text, 1};
  all[kLastName] = {"last_name", Kind::text, 1};
  all[kDate] = {"date", Kind::text, 1};
  all[kDateTyped] = {"date_typed", Kind::day, 10};
  for (std::size_t item = 0; item < kItemCount; ++item) {
    all[kFirstItem + item] = {"q" + std::to_string(item + 1), Kind::number, 1};
  }
  for (std::size_t at = 0; at < kScaleCount; ++at) {
    const std::string scale = lowercase(name_of(kResultOrder[at]));
    all[kFirstScore + at] = {scale, Kind::number, 1};
    all[kFirstBand + at] = {scale + "_band", Kind::number, 1};
  }
  all[kSaved] = {"saved", Kind::moment, 20};
  all[kOutOfRange] = {"out_of_range", Kind::text, 1};
  all[kStoppedAt] = {"stopped_at", Kind::text, 1};
  all[kCounted] = {"counted", Kind::number, 1};
  all[kSameRecordAs] = {"same_record_as", Kind::text, 1};
  return all;
}

/// The order the cells lie in along a line: `counted` first, so that no line of the data can
/// begin as END DATA does, then the others in the data set's order.
constexpr std::array<std::size_t, kSpssVariables> line_order() {
  std::array<std::size_t, kSpssVariables> order{};
  order[0] = kCounted;
  std::size_t at = 1;
  for (std::size_t variable = 0; variable < kSpssVariables; ++variable) {
    if (variable != kCounted) {
      order[at++] = variable;
    }
  }
  return order;
}
constexpr std::array<std::size_t, kSpssVariables> kLineOrder = line_order();

/// `text` inside one of the syntax's double-quoted strings.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    out += c;
    if (c == '"') {
      out += '"';
    }
  }
  return out + '"';
}

/// A name as the data holds it: a script's cell, cut where it is longer than a string can be
/// (before the character that would cross the limit).
std::string spss_text(std::string_view text, bool& cut) {
  std::string shown = script_text(text);
  // A tab in fixed columns is no character of the name to every reader: shown as an escape.
  if (shown.find('\t') != std::string::npos) {
    shown = shown_name(text);
  }
  if (shown.size() > kLongestSpssString) {
    std::size_t end = kLongestSpssString;
    while (end > 0 && continues_a_character(shown[end])) {
      --end;
    }
    shown.resize(end);
    cut = true;
  }
  return shown;
}

std::string two_digits(int number) {
  return std::string(1, static_cast<char>('0' + number / 10)) +
         static_cast<char>('0' + number % 10);
}

/// The day typed, as SDATE reads it (yyyy/mm/dd), where it is a real DD/MM/YYYY date.
std::string day_typed(std::string_view date) {
  const std::optional<CalendarDate> day = day_first_date(date);
  if (!day || day->year < kFirstYear) {
    return {};
  }
  std::string text;
  append_decimal(text, day->year);
  return text + '/' + two_digits(day->month) + '/' + two_digits(day->day);
}

/// `seconds` since 1970 in UTC as DATETIME reads it: 13-DEC-2026 14:05:22.
std::string moment(std::int64_t seconds) {
  std::string iso;
  append_utc_time(iso, seconds);  // 2026-12-13T14:05:22Z
  if (iso.size() != 20 || std::stoi(iso.substr(0, 4)) < kFirstYear) {
    return {};
  }
  constexpr std::string_view kMonths = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";
  const auto month = static_cast<std::size_t>(std::stoi(iso.substr(5, 2)) - 1);
  return iso.substr(8, 2) + '-' + std::string(kMonths.substr(3 * month, 3)) + '-' +
         iso.substr(0, 4) + ' ' + iso.substr(11, 8);
}

}  // namespace

SpssRow spss_row(std::string_view file, const RunRecord& record, std::optional<std::int64_t> saved,
                 const Counting& counting) {
  SpssRow row;
  auto& cells = row.cells;
  cells[kFile] = spss_text(file, row.cut);
  cells[kFirstName] = spss_text(first_name_of(record), row.cut);
  cells[kLastName] = spss_text(record.respondent.last_name.view(), row.cut);
  cells[kDate] = spss_text(record.respondent.date.view(), row.cut);
  cells[kDateTyped] = day_typed(record.respondent.date.view());
  const int unanswered = first_item_unanswered(record);
  for (const Item& item : kItemBank) {
    if (item.number < unanswered) {
      append_decimal(cells[kFirstItem + static_cast<std::size_t>(item.number - 1)],
                     record.answers[static_cast<std::size_t>(item.number - 1)]);
    }
  }
  for (std::size_t at = 0; at < kScaleCount && !record.stopped; ++at) {
    const Score total = record.scores[kResultOrder[at]];
    append_decimal(cells[kFirstScore + at], total);
    append_decimal(cells[kFirstBand + at], static_cast<int>(classify(kResultOrder[at], total)) + 1);
  }
  if (saved) {
    cells[kSaved] = moment(*saved);
  }
  cells[kOutOfRange] = out_of_range_text(record);
  if (record.stopped) {
    cells[kStoppedAt] = "Q";
    append_decimal(cells[kStoppedAt], record.stopped->item);
  }
  cells[kCounted] = counting.counted ? "1" : "0";
  cells[kSameRecordAs] = spss_text(counting.same_record_as, row.cut);
  return row;
}

SpssLayout::SpssLayout() {
  const auto all = variables();
  for (std::size_t variable = 0; variable < kSpssVariables; ++variable) {
    widths_[variable] = all[variable].least_width;
  }
}

void SpssLayout::measure(const SpssRow& row) {
  for (std::size_t variable = 0; variable < kSpssVariables; ++variable) {
    widths_[variable] = std::max(widths_[variable], row.cells[variable].size());
  }
}

void SpssLayout::write_start(std::ostream& out) const {
  const auto all = variables();
  out << "* Encoding: UTF-8.\n"
         "* The VESK-42 study's records, written by vesk42: run this file in SPSS or PSPP to make\n"
         "* the data set, a case a record as --table writes it, with the date typed as a date\n"
         "* beside it (date_typed, missing where it names no real DD/MM/YYYY date), the items'\n"
         "* wordings and the bands as labels, and missing values for what was never answered.\n"
         "* The records the summary page counts are those with counted = 1, the filter set\n"
         "* below, and each scale's alpha and item-total figures follow from them.\n"
         "DATA LIST FIXED RECORDS=1\n /";
  std::array<std::size_t, kSpssVariables> starts{};
  std::size_t column = 1;
  for (const std::size_t variable : kLineOrder) {
    starts[variable] = column;
    column += widths_[variable] + 1;
  }
  for (std::size_t variable = 0; variable < kSpssVariables; ++variable) {
    out << (variable == 0 ? "" : "\n  ") << all[variable].name << ' ' << starts[variable] << '-'
        << starts[variable] + widths_[variable] - 1;
    switch (all[variable].kind) {
      case Kind::text:
        out << " (A)";
        break;
      case Kind::day:
        out << " (SDATE)";
        break;
      case Kind::moment:
        out << " (DATETIME)";
        break;
      case Kind::number:
        break;
    }
  }
  out << ".\nBEGIN DATA\n";
}

bool SpssLayout::write_row(std::ostream& out, const SpssRow& row) const {
  std::string line;
  for (const std::size_t variable : kLineOrder) {
    const std::string& cell = row.cells[variable];
    const std::size_t width = widths_[variable];
    if (cell.size() > width) {
      return false;
    }
    line += cell;
    line.append(width - cell.size() + 1, ' ');
  }
  line.back() = '\n';
  out << line;
  return true;
}

void SpssLayout::write_end(std::ostream& out) {
  out << "END DATA.\nVARIABLE LABELS";
  for (const Item& item : kItemBank) {
    out << "\n  q" << item.number << ' ' << quoted(item.wording);
  }
  out << "\n  date_typed \"The date typed, where it is a real DD/MM/YYYY date\""
         "\n  saved \"When the file was last saved, UTC\""
         "\n  counted \"Counted in the summary: complete, every answer 0 to 3, no copy\""
         "\n  same_record_as \"For a copy, the file its record was read from first\".\n"
         "VALUE LABELS q1 TO q42";
  for (std::size_t rating = 0; rating < kLegendLabels.size(); ++rating) {
    out << "\n  " << kLowestRating + static_cast<std::int32_t>(rating) << ' '
        << quoted(kLegendLabels[rating]);
  }
  out << "\n /";
  for (const Scale scale : kResultOrder) {
    out << lowercase(name_of(scale)) << "_band ";
  }
  for (std::size_t band = 0; band < kBandCount; ++band) {
    out << "\n  " << band + 1 << ' ' << quoted(name_of(static_cast<Band>(band)));
  }
  out << "\n /counted\n  0 \"No\"\n  1 \"Yes\".\n"
         "VARIABLE LEVEL q1 TO q42";
  for (const Scale scale : kResultOrder) {
    out << ' ' << lowercase(name_of(scale)) << "_band";
  }
  out << " (ORDINAL)\n /";
  for (const Scale scale : kResultOrder) {
    out << lowercase(name_of(scale)) << ' ';
  }
  out << "(SCALE)\n /counted (NOMINAL).\n"
         "* Each scale's consistency over the records the summary counts.\n"
         "FILTER BY counted.\n";
  for (const Scale scale : kResultOrder) {
    out << "RELIABILITY\n  /VARIABLES=";
    const char* gap = "";
    for (const int number : items_of(scale)) {
      out << gap << 'q' << number;
      gap = " ";
    }
    out << "\n  /SCALE(" << quoted(name_of(scale)) << ") ALL\n  /MODEL=ALPHA\n  /SUMMARY=TOTAL.\n";
  }
  out << "* To keep the data set, give the file a place of your own and run:\n"
         "* SAVE OUTFILE=\"vesk42.sav\".\n";
}

}  // namespace vesk42
