// Quoting a file name for a diagnostic line, as GNU tools do, in the shell's $'...' form.
#include "diagnostics/shown_name.hpp"

#include <array>

#include "text/utf16.hpp"
#include "text/utf8.hpp"

namespace vesk42 {
namespace {

bool is_control(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F;
}

// U+0080 to U+009F, which some terminals take as commands: in UTF-8, C2 80 to C2 9F.
bool is_c1_control(std::string_view text, std::size_t at) {
  return at + 1 < text.size() && static_cast<unsigned char>(text[at]) == 0xC2 &&
         static_cast<unsigned char>(text[at + 1]) < 0xA0;
}

// The characters that change the direction of the text around them (U+061C, U+200E, U+200F,
// U+202A to U+202E, U+2066 to U+2069): a name holding one would show its own letters, and what
// follows it, in another order. Their UTF-8, or nothing where none starts at `at`.
constexpr std::array<std::string_view, 12> kDirectionMarks{
    "\xD8\x9C",     "\xE2\x80\x8E", "\xE2\x80\x8F", "\xE2\x80\xAA", "\xE2\x80\xAB", "\xE2\x80\xAC",
    "\xE2\x80\xAD", "\xE2\x80\xAE", "\xE2\x81\xA6", "\xE2\x81\xA7", "\xE2\x81\xA8", "\xE2\x81\xA9"};

std::string_view direction_mark_at(std::string_view text, std::size_t at) {
  for (const std::string_view mark : kDirectionMarks) {
    if (text.substr(at).starts_with(mark)) {
      return mark;
    }
  }
  return {};
}

bool plain(std::string_view name) {
  for (std::size_t at = 0; at < name.size(); ++at) {
    if (is_control(static_cast<unsigned char>(name[at])) || is_c1_control(name, at) ||
        !direction_mark_at(name, at).empty()) {
      return false;
    }
  }
  return is_utf8(name);
}

// The \uXXXX escape of a direction mark, as the shell's $'...' form writes one.
void append_code_point(std::string& out, std::string_view mark) {
  const std::optional<std::u16string> unit = utf16_exact(mark);
  constexpr std::string_view kHex = "0123456789ABCDEF";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) {
    out += kHex[(static_cast<unsigned>((*unit)[0]) >> static_cast<unsigned>(shift)) & 0xFU];
  }
}

void append_octal(std::string& out, unsigned char byte) {
  out += '\\';
  out += static_cast<char>('0' + ((byte >> 6) & 7));
  out += static_cast<char>('0' + ((byte >> 3) & 7));
  out += static_cast<char>('0' + (byte & 7));
}

}  // namespace

std::string shown_name(std::string_view name) {
  if (plain(name)) {
    return std::string(name);
  }
  constexpr std::string_view kControls = "\a\b\t\n\v\f\r";
  constexpr std::string_view kLetters = "abtnvfr";
  std::string out = "$'";
  for (std::size_t at = 0; at < name.size();) {
    const char c = name[at];
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '\'') {
      out += '\\';
      out += c;
      ++at;
    } else if (const auto control = kControls.find(c); control != std::string_view::npos) {
      out += '\\';
      out += kLetters[control];
      ++at;
    } else if (const std::string_view mark = direction_mark_at(name, at); !mark.empty()) {
      append_code_point(out, mark);
      at += mark.size();
    } else if (is_control(byte) || is_c1_control(name, at)) {
      const std::size_t length = byte < 0x80 ? 1 : 2;
      for (std::size_t i = 0; i < length; ++i) {
        append_octal(out, static_cast<unsigned char>(name[at + i]));
      }
      at += length;
    } else if (byte < 0x80) {
      out += c;
      ++at;
    } else {
      // A whole character where the bytes make one; each byte on its own where they do not.
      std::size_t length = 1;
      while (length < 4 && at + length < name.size() &&
             (static_cast<unsigned char>(name[at + length]) & 0xC0U) == 0x80U) {
        ++length;
      }
      const std::string_view character = name.substr(at, length);
      if (is_utf8(character)) {
        out += character;
        at += length;
      } else {
        append_octal(out, byte);
        ++at;
      }
    }
  }
  out += '\'';
  return out;
}

}  // namespace vesk42
