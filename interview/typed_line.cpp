// Whole typed lines, judged as a rating or as a word the record can hold.
#include "interview/typed_line.hpp"

#include <array>
#include <string>

namespace vesk42 {
namespace {

constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";

constexpr std::array<std::string_view, 4> kFullWidthDigits{"\xEF\xBC\x90", "\xEF\xBC\x91",
                                                           "\xEF\xBC\x92", "\xEF\xBC\x93"};

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

/// The length of the UTF-8 sequence at the start of `text`, or 0 where none starts there.
std::size_t utf8_length(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  char32_t value = 0;
  if (lead < 0x80) {
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1FU;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0FU;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07U;
  } else {
    return 0;
  }
  if (text.size() < length) {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0U) != 0x80U) {
      return 0;
    }
    value = (value << 6U) | (next & 0x3FU);
  }
  // No overlong form, no surrogate, nothing beyond Unicode.
  const bool shortest =
      (length == 3 && value >= 0x800) || (length == 4 && value >= 0x10000) || length == 2;
  const bool character = value < 0xD800 || (value > 0xDFFF && value <= 0x10FFFF);
  return shortest && character ? length : 0;
}

}  // namespace

bool read_typed_line(std::istream& in, std::string& line) {
  return static_cast<bool>(std::getline(in, line));
}

std::string_view without_spaces_around(std::string_view line) {
  for (;;) {
    if (!line.empty() && is_space(line.front())) {
      line.remove_prefix(1);
    } else if (!line.empty() && is_space(line.back())) {
      line.remove_suffix(1);
    } else if (line.starts_with(kIdeographicSpace)) {
      line.remove_prefix(kIdeographicSpace.size());
    } else if (line.ends_with(kIdeographicSpace)) {
      line.remove_suffix(kIdeographicSpace.size());
    } else {
      return line;
    }
  }
}

std::optional<std::int32_t> rating_typed(std::string_view line) {
  const std::string_view typed = without_spaces_around(line);
  for (std::int32_t rating = 0; rating <= 3; ++rating) {
    if (typed == std::string(1, static_cast<char>('0' + rating)) ||
        typed == kFullWidthDigits[static_cast<std::size_t>(rating)]) {
      return rating;
    }
  }
  return std::nullopt;
}

std::optional<std::string_view> why_not_storable(std::string_view text) {
  if (text.empty()) {
    return "nothing was typed";
  }
  for (std::size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c == '\t') {
      return "a tab cannot be kept in the record";
    }
    if (c < 0x20 || c == 0x7F) {
      return "a control character cannot be kept in the record";
    }
    const std::size_t length = utf8_length(text.substr(at));
    if (length == 0) {
      return "these characters are not text the record can keep";
    }
    at += length;
  }
  return std::nullopt;
}

}  // namespace vesk42
