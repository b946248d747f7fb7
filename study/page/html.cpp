// The summary page's pieces of HTML, each escaped where it holds text from outside the program.
#include "study/page/html.hpp"

#include <array>
#include <charconv>

#include "diagnostics/shown_name.hpp"
#include "text/decimal.hpp"
#include "text/utc_time.hpp"

namespace vesk42::html {

std::string escaped(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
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
  std::array<char, 400> digits{};
  auto* const end = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                  std::chars_format::fixed, decimals)
                        .ptr;
  std::string text(digits.data(), end);
  if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos) {
    text.erase(0, 1);  // no "-0.00" for a value that rounds to nothing
  }
  if (text.starts_with('-')) {
    text.replace(0, 1, "−");  // the minus sign, which no line break separates from its number
  }
  return text;
}

std::string integer(std::int64_t value) {
  std::string text;
  append_decimal(text, value);
  return text;
}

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
  return "<span class='file'>" + escaped(shown_name(name)) + "</span>";
}

void append(std::string& page, std::initializer_list<std::string_view> parts) {
  for (const std::string_view part : parts) {
    page += part;
  }
}

void row(std::string& page, std::string_view head, std::initializer_list<std::string> cells,
         bool numbers) {
  page += "<tr><th scope='row'>";
  page += head;
  page += "</th>";
  for (const std::string& cell : cells) {
    page += numbers ? "<td class='number'>" : "<td>";
    page += cell;
    page += "</td>";
  }
  page += "</tr>\n";
}

}  // namespace vesk42::html
