// UTF-8 and UTF-16 conversions that never fail: what cannot be converted becomes U+FFFD, as the
// Unicode standard recommends (one for each maximal ill-formed stretch).
#include "platform/utf16.hpp"

#include <cstdint>

namespace vesk42 {
namespace {

bool is_high(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool is_low(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

void put_utf8(char32_t point, std::string& out) {
  const auto byte = [&](std::uint32_t value) { out += static_cast<char>(value); };
  if (point < 0x80) {
    byte(point);
  } else if (point < 0x800) {
    byte(0xC0 | (point >> 6));
    byte(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    byte(0xE0 | (point >> 12));
    byte(0x80 | ((point >> 6) & 0x3F));
    byte(0x80 | (point & 0x3F));
  } else {
    byte(0xF0 | (point >> 18));
    byte(0x80 | ((point >> 12) & 0x3F));
    byte(0x80 | ((point >> 6) & 0x3F));
    byte(0x80 | (point & 0x3F));
  }
}

void put_utf16(char32_t point, std::u16string& out) {
  if (point < 0x10000) {
    out += static_cast<char16_t>(point);
  } else {
    point -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (point >> 10));
    out += static_cast<char16_t>(0xDC00 + (point & 0x3FF));
  }
}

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

/// One code point decoded from `text` at `at`: -1 where the bytes are not UTF-8.
struct Decoded {
  long point;
  std::size_t next;  ///< where the next one starts
  bool incomplete;   ///< the text ended in the middle of the sequence
};

Decoded decode(std::string_view text, std::size_t at) {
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

}  // namespace

void append_utf8(std::u16string_view text, char16_t& pending, std::string& out, bool final) {
  for (const char16_t unit : text) {
    if (pending != 0) {
      const char16_t high = pending;
      pending = 0;
      if (is_low(unit)) {
        put_utf8(0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (unit - 0xDC00), out);
        continue;
      }
      put_utf8(kReplacement, out);
    }
    if (is_high(unit)) {
      pending = unit;
    } else {
      put_utf8(is_low(unit) ? kReplacement : unit, out);
    }
  }
  if (final && pending != 0) {
    pending = 0;
    put_utf8(kReplacement, out);
  }
}

void append_utf16(std::string_view text, std::string& pending, std::u16string& out, bool final) {
  std::string joined;
  if (!pending.empty()) {
    joined = pending + std::string(text);
    text = joined;
    pending.clear();
  }
  std::size_t at = 0;
  while (at < text.size()) {
    const Decoded decoded = decode(text, at);
    if (decoded.incomplete && !final) {
      pending.assign(text.substr(at));  // the rest may come with the next piece
      return;
    }
    if (decoded.point < 0) {
      out += kReplacement;  // the byte that broke it, if any, starts afresh
    } else {
      put_utf16(static_cast<char32_t>(decoded.point), out);
    }
    at = decoded.next;
  }
}

std::optional<std::u16string> utf16_exact(std::string_view text) {
  std::u16string out;
  for (std::size_t at = 0; at < text.size();) {
    const Decoded decoded = decode(text, at);
    if (decoded.point < 0) {
      return std::nullopt;
    }
    put_utf16(static_cast<char32_t>(decoded.point), out);
    at = decoded.next;
  }
  return out;
}

std::string utf8_keeping_lone_surrogates(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (is_high(text[i]) && i + 1 < text.size() && is_low(text[i + 1])) {
      put_utf8(0x10000 + ((static_cast<char32_t>(text[i]) - 0xD800) << 10) + (text[i + 1] - 0xDC00),
               out);
      ++i;
    } else {
      put_utf8(text[i], out);
    }
  }
  return out;
}

}  // namespace vesk42
