// Checking UTF-8 one character at a time.
#include "text/utf8.hpp"

namespace vesk42 {

namespace {

/// How a UTF-8 sequence that starts with `lead` goes on: how many bytes follow, and the range of
/// the first of them (which rules out overlong forms, surrogates and points past U+10FFFF).
struct Lead {
  int follow;
  unsigned char low;
  unsigned char high;
};

Lead lead_of(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) {
    return {1, 0x80, 0xBF};
  }
  if (lead == 0xE0) {
    return {2, 0xA0, 0xBF};
  }
  if (lead == 0xED) {
    return {2, 0x80, 0x9F};
  }
  if (lead >= 0xE1 && lead <= 0xEF) {
    return {2, 0x80, 0xBF};
  }
  if (lead == 0xF0) {
    return {3, 0x90, 0xBF};
  }
  if (lead == 0xF4) {
    return {3, 0x80, 0x8F};
  }
  if (lead >= 0xF1 && lead <= 0xF3) {
    return {3, 0x80, 0xBF};
  }
  return {-1, 0, 0};  // a continuation byte, or a byte no UTF-8 has
}

}  // namespace

Utf8Decoded decode_utf8(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) {
    return {lead, at + 1, false};
  }
  const Lead rule = lead_of(lead);
  if (rule.follow < 0) {
    return {-1, at + 1, false};
  }
  long point = lead & (0x3F >> rule.follow);
  std::size_t next = at + 1;
  for (int i = 0; i < rule.follow; ++i, ++next) {
    if (next == text.size()) {
      return {-1, next, true};
    }
    const auto byte = static_cast<unsigned char>(text[next]);
    const unsigned char low = i == 0 ? rule.low : 0x80;
    const unsigned char high = i == 0 ? rule.high : 0xBF;
    if (byte < low || byte > high) {
      return {-1, next, false};
    }
    point = (point << 6) | (byte & 0x3F);
  }
  return {point, next, false};
}

std::size_t utf8_sequence_length(std::string_view text) {
  if (text.empty()) {
    return 0;
  }
  const Utf8Decoded decoded = decode_utf8(text, 0);
  return decoded.point < 0 ? 0 : decoded.next;
}

bool is_utf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = utf8_sequence_length(text.substr(at));
    if (length == 0) {
      return false;
    }
    at += length;
  }
  return true;
}

}  // namespace vesk42
