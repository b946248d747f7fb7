// The summary page's pieces of HTML, each escaped where it holds text from outside the program.
#include "study/page/html.hpp"

#include <array>
#include <charconv>

#include "diagnostics/shown_name.hpp"
#include "text/decimal.hpp"
#include "text/utc_time.hpp"

namespace vesk42::html {

// Builds HTML and SVG by appending to a string the caller owns. start_tag() writes the name and
// attributes for both open() and empty(), and the larger writers are built on open(), so attribute
// values are escaped in one place. Content is appended as given, so a caller passes plain text
// through escaped() first. section(), table() and svg() leave their elements open: table_end()
// ends a table, and the caller writes the other two end tags.
std::string escaped(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  // A single pass over the input, so the & of a reference just written is not escaped again.
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string fixed(double value, int decimals) {
  // The largest double has 309 digits before the point; with sign and point that leaves room for
  // 89 decimals.
  std::array<char, 400> digits{};
  auto* const end = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                  std::chars_format::fixed, decimals)
                        .ptr;
  std::string text(digits.data(), end);
  // Nothing but '-', '0' and '.' means that every digit is zero: -0.004 at two decimals becomes
  // "0.00", while -0.006 prints as -0.01 and keeps its sign.
  if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos) {
    text.erase(0, 1);  // no "-0.00" for a value that rounds to nothing
  }
  if (text.starts_with('-')) {
    text.replace(0, 1, "−");  // the minus sign, which no line break separates from its number
  }
  return text;
}

// Formats the value anew instead of parsing the text from fixed(), because from_chars knows only
// the ASCII hyphen as a minus. For example, 2.346 at two decimals comes back as 2.35.
double as_printed(double value, int decimals) {
  std::array<char, 400> digits{};
  auto* const end = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                  std::chars_format::fixed, decimals)
                        .ptr;
  double printed = 0;
  std::from_chars(digits.data(), end, printed, std::chars_format::fixed);
  return printed;
}

std::string integer(std::int64_t value) {
  std::string text;
  append_decimal(text, value);
  return text;
}

// The zero test comes before the division. Each share is rounded alone, so three shares of 1 in 3
// print as 33.3 % each and add up to 99.9.
std::string percent_of(std::int64_t part, std::int64_t total) {
  return total == 0
             ? "–"
             : fixed(100.0 * static_cast<double>(part) / static_cast<double>(total), 1) + " %";
}

std::string utc_or_dash(std::optional<std::int64_t> seconds) {
  std::string text;
  if (seconds) {
    append_utc_time(text, *seconds);
  } else {
    text = "–";
  }
  return text;
}

std::string file_name(std::string_view name) {
  std::string span;
  // Escaping comes last, so that it also covers whatever shown_name() puts into the name.
  element(span, "span", {{"class", "file"}}, escaped(shown_name(name)));
  return span;
}

namespace {

// Stops before the closing bracket, so that open() can end the tag with ">" and empty() with "/>".
// Tag and attribute names are written as they are; only values are escaped.
void start_tag(std::string& page, std::string_view name, Attributes attributes) {
  page += '<';
  page += name;
  for (const Attribute& attribute : attributes) {
    page += ' ';
    page += attribute.name;
    page += "='";
    page += escaped(attribute.value);
    page += '\'';
  }
}

}  // namespace

void open(std::string& page, std::string_view name, Attributes attributes) {
  start_tag(page, name, attributes);
  page += '>';
}

void close(std::string& page, std::string_view name) {
  page += "</";
  page += name;
  page += '>';
}

void empty(std::string& page, std::string_view name, Attributes attributes) {
  start_tag(page, name, attributes);
  page += "/>";
}

void element(std::string& page, std::string_view name, Attributes attributes,
             std::string_view content) {
  open(page, name, attributes);
  page += content;
  close(page, name);
}

void line(std::string& page, std::string_view name, Attributes attributes,
          std::string_view content) {
  element(page, name, attributes, content);
  page += '\n';
}

void section(std::string& page, Attributes attributes, std::string_view heading) {
  open(page, "section", attributes);
  page += '\n';
  line(page, "h2", {}, heading);
}

void table(std::string& page, std::string_view kind, std::string_view caption,
           const std::vector<std::string>& columns) {
  open(page, "table", {{"class", std::string(kind)}});
  page += '\n';
  line(page, "caption", {}, caption);
  if (!columns.empty()) {
    page += "<thead><tr>";
    for (const std::string& column : columns) {
      element(page, "th", {{"scope", "col"}}, column);
    }
    page += "</tr></thead>\n";
  }
  page += "<tbody>\n";
}

void table_end(std::string& page) {
  page += "</tbody>\n</table>\n";
}

// The viewBox equals the width and height, so one drawing unit is one pixel at the natural size.
// title_id links the drawing to its title and must be unique on the page.
void svg(std::string& page, std::string_view kind, const std::string& title_id, int width,
         int height, std::string_view title) {
  open(page, "svg",
       {{"class", std::string(kind)},
        {"role", "img"},
        {"aria-labelledby", title_id},
        {"width", integer(width)},
        {"height", integer(height)},
        {"viewBox", "0 0 " + integer(width) + " " + integer(height)}});
  page += '\n';
  element(page, "title", {{"id", title_id}}, title);
  page += '\n';
}

void row(std::string& page, std::string_view head, const std::vector<std::string>& cells,
         bool numbers) {
  page += "<tr>";
  element(page, "th", {{"scope", "row"}}, head);
  for (const std::string& cell : cells) {
    if (numbers) {
      element(page, "td", {{"class", "number"}}, cell);
    } else {
      element(page, "td", {}, cell);
    }
  }
  page += "</tr>\n";
}

}  // namespace vesk42::html
