// The summary page's small pieces of HTML: text escaped, numbers as the page writes them, file
// names as the diagnostics show them, and a table's rows.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace vesk42::html {

/// `text` with the characters HTML gives a meaning (& < > " ') written as references.
std::string escaped(std::string_view text);

/// `value` with `decimals` decimals, a minus sign for a negative value that does not round to 0.
std::string fixed(double value, int decimals);

/// A whole number in plain decimal.
std::string integer(std::int64_t value);

/// `part` as a percentage of `total` with one decimal ("12.5 %"), or a dash where there is none.
std::string percent_of(std::int64_t part, std::int64_t total);

/// A time in seconds since 1970 in UTC as the table writes it, or a dash where it is unknown.
std::string utc_or_dash(std::optional<std::int64_t> seconds);

/// A file's name on the page as a diagnostic line shows it, so that two names never look alike:
/// a control character, a byte that is not UTF-8 or a direction mark is written as an escape,
/// and the spaces are kept as they are.
std::string file_name(std::string_view name);

/// Appends each of `parts` in turn, with no temporary string between them.
void append(std::string& page, std::initializer_list<std::string_view> parts);

/// Appends a body row: a header cell (already HTML) and cells (already HTML), numbers aligned.
void row(std::string& page, std::string_view head, std::initializer_list<std::string> cells,
         bool numbers = true);

}  // namespace vesk42::html
