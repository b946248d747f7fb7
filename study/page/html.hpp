// The summary page's one way of writing HTML and SVG: elements and their attributes (escaped
// here, and only here), text escaped, numbers as the page writes them, file names as the
// diagnostics show them, and a table's rows.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk42::html {

/// `text` with the characters HTML gives a meaning (& < > " ') written as references.
std::string escaped(std::string_view text);

/// `value` with `decimals` decimals, a minus sign for a negative value that does not round to 0.
std::string fixed(double value, int decimals);

/// `value` as `fixed` prints it with `decimals` decimals, read back: the figure a reader sees.
double as_printed(double value, int decimals);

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

/// One attribute of an element: its name, and its value, which the writer escapes.
struct Attribute {
  std::string_view name;
  std::string value;
};
using Attributes = std::initializer_list<Attribute>;

/// Writes `<name a='value' ...>`, each value escaped and in single quotes.
void open(std::string& page, std::string_view name, Attributes attributes = {});
/// Writes `</name>`.
void close(std::string& page, std::string_view name);
/// Writes `<name a='value' .../>`: an element with no content, as SVG's shapes are.
void empty(std::string& page, std::string_view name, Attributes attributes);
/// Writes `<name a='value' ...>`, then `content` (already HTML), then `</name>`.
void element(std::string& page, std::string_view name, Attributes attributes,
             std::string_view content);

/// Writes `<name a='value' ...>`, `content` (already HTML), `</name>` and a line end.
void line(std::string& page, std::string_view name, Attributes attributes,
          std::string_view content);

/// Writes a section's start, `<section ...>` and its heading, each on a line of its own.
void section(std::string& page, Attributes attributes, std::string_view heading);

/// Writes a table's start, each on a line of its own: `<table class=kind>`, its caption (already
/// HTML), a head row of `columns` where there are any, and `<tbody>`.
void table(std::string& page, std::string_view kind, std::string_view caption,
           const std::vector<std::string>& columns = {});
/// Writes a table's end.
void table_end(std::string& page);

/// Writes an SVG drawing's start: `<svg class=... role='img' aria-labelledby=title_id width=...
/// height=... viewBox=...>` and its `title` (already HTML), whose id is `title_id`, each on a
/// line of its own.
void svg(std::string& page, std::string_view kind, const std::string& title_id, int width,
         int height, std::string_view title);

/// Appends a body row: a header cell (already HTML) and cells (already HTML), numbers aligned.
void row(std::string& page, std::string_view head, const std::vector<std::string>& cells,
         bool numbers = true);

}  // namespace vesk42::html
