// UTF-8 as the program checks it: whole characters, no overlong form, no surrogate.
#pragma once

#include <cstddef>
#include <string_view>

namespace vesk42 {

/// One code point decoded from `text` at `at`: -1 where the bytes are not UTF-8.
struct Utf8Decoded {
  long point;
  std::size_t next;  ///< where the next one starts: after the bytes that made or broke it
  bool incomplete;   ///< the text ended in the middle of the sequence
};

/// Decodes the character at `at`, which must lie within `text`: the one UTF-8 decoder of the
/// program, strict about overlong forms, surrogates and points past U+10FFFF.
Utf8Decoded decode_utf8(std::string_view text, std::size_t at);

/// The length of the UTF-8 sequence at the start of `text` (1 for ASCII), or 0 where no whole
/// character starts there: a stray continuation byte, a cut sequence, an overlong form, a
/// surrogate, or a value beyond Unicode.
std::size_t utf8_sequence_length(std::string_view text);

/// True where `text` is UTF-8 throughout.
bool is_utf8(std::string_view text);

/// True for a byte that continues a character begun before it.
constexpr bool continues_a_character(char c) {
  return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U;
}

}  // namespace vesk42
