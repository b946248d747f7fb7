// Quoting a file name for a diagnostic line, as GNU tools do, in the shell's $'...' form.
#include "diagnostics/shown_name.hpp"

#include <array>

#include "platform/utf16.hpp"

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

bool plain(std::string_view name) {
  for (std::size_t at = 0; at < name.size(); ++at) {
    if (is_control(static_cast<unsigned char>(name[at])) || is_c1_control(name, at)) {
      return false;
    }
  }
  return utf16_exact(name).has_value();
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
      if (utf16_exact(character).has_value()) {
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
