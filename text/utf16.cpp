// UTF-8 and UTF-16 conversions that never fail: what cannot be converted becomes U+FFFD, as the
// Unicode standard recommends (one for each maximal ill-formed stretch).
#include "text/utf16.hpp"

#include <cstdint>

#include "text/utf8.hpp"

namespace vesk42 {
namespace {

bool is_high(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool is_low(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Does not check for surrogates: a lone U+D800 comes out as ED A0 80, which
// utf8_keeping_lone_surrogates relies on. Callers that must write valid UTF-8 replace it first.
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

// Above U+FFFF, the 20 bits left after the subtraction are split in two: U+1F600 leaves 0xF600,
// giving D83D and DE00.
void put_utf16(char32_t point, std::u16string& out) {
  if (point < 0x10000) {
    out += static_cast<char16_t>(point);
  } else {
    point -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (point >> 10));
    out += static_cast<char16_t>(0xDC00 + (point & 0x3FF));
  }
}

}  // namespace

void append_utf8(std::u16string_view text, char16_t& pending, std::string& out, bool final) {
  for (const char16_t unit : text) {
    // 0 stands for nothing waiting, which no high surrogate can be confused with. If the waiting
    // half finds no partner, `unit` is still judged on its own below, so high, high, low gives one
    // U+FFFD and then the pair's character.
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
  // Decoding starts again from the kept lead byte: E2 82 in one piece and AC in the next give one
  // U+20AC. `joined` is declared outside this block because `text` views it until the loop ends.
  if (!pending.empty()) {
    joined = pending + std::string(text);
    text = joined;
    pending.clear();
  }
  std::size_t at = 0;
  while (at < text.size()) {
    const Utf8Decoded decoded = decode_utf8(text, at);
    // Only a sequence that runs into the end of `text` is incomplete, so nothing after it is lost
    // by returning. With `final` set it becomes a single U+FFFD instead.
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

// A cut sequence at the end counts as not UTF-8 here, as nothing can follow. Empty text gives an
// empty string, not nullopt.
std::optional<std::u16string> utf16_exact(std::string_view text) {
  std::u16string out;
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Decoded decoded = decode_utf8(text, at);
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
    // Only a high half directly followed by a low one is joined, and the extra step then skips
    // that low half. Anything else, including a high half at the very end, is written as it
    // stands.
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
