// UTF-8 and UTF-16, both ways, a piece at a time: the Windows console speaks UTF-16, the program
// and its file UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vesk42 {

inline constexpr char16_t kReplacement = u'\uFFFD';

/// Appends the UTF-8 form of `text` to `out`. A high surrogate at the very end waits in
/// `pending` for its low half, which may come with the next piece; a surrogate without its other
/// half becomes U+FFFD. Call with an empty `text` and `final` to settle what waits.
void append_utf8(std::u16string_view text, char16_t& pending, std::string& out, bool final = false);

/// Appends the UTF-16 form of the UTF-8 `text` to `out`. An incomplete sequence at the very end
/// waits in `pending` for the rest; each stretch of bytes that is not UTF-8 becomes one U+FFFD.
/// Call with an empty `text` and `final` to settle what waits.
void append_utf16(std::string_view text, std::string& pending, std::u16string& out,
                  bool final = false);

/// The UTF-16 form of `text` if it is UTF-8 throughout, and nothing if it is not: for names,
/// where a stand-in character would make another name.
std::optional<std::u16string> utf16_exact(std::string_view text);

/// The UTF-8 form of `text`, where a surrogate without its other half keeps the three bytes it
/// would have had: no UTF-8 reader takes them, so a name that holds one is refused later rather
/// than turned into another name.
std::string utf8_keeping_lone_surrogates(std::u16string_view text);

}  // namespace vesk42
