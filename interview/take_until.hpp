// Taking typed text a block at a time up to the byte that ends it, for the word and line readers.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <streambuf>

#include "record/word.hpp"

namespace vesk42 {

/// How taking text stopped.
enum class Taken {
  at_its_end,     ///< the byte that ends it is next, unread
  input_ended,    ///< the input has nothing more
  out_of_memory,  ///< the text is too large for the memory left: `text` is emptied
};

/// Appends to `text` what `source` holds up to the first byte that ends it, which stays unread.
/// `find_end(from, to)` gives the first such byte in [from, to), or `to`. Only what the buffer
/// already holds is taken at each step, never more: asking for more could wait for typing.
template <typename FindEnd>
Taken take_until(std::streambuf& source, Word& text, FindEnd find_end) {
  using Traits = std::streambuf::traits_type;
  std::array<char, std::size_t{16} * 1024> chunk;  // filled before it is read: no need to clear
  for (;;) {
    const auto next = source.sgetc();
    if (Traits::eq_int_type(next, Traits::eof())) {
      return Taken::input_ended;
    }
    const char first = Traits::to_char_type(next);
    if (find_end(&first, &first + 1) == &first) {
      return Taken::at_its_end;
    }
    const std::streamsize wanted = std::clamp<std::streamsize>(
        source.in_avail(), 1, static_cast<std::streamsize>(chunk.size()));
    const std::streamsize got = source.sgetn(chunk.data(), wanted);
    const char* const end = chunk.data() + got;
    const char* const ends_at = find_end(static_cast<const char*>(chunk.data()), end);
    // The byte that ends the text, and what follows it, stay unread.
    for (auto taken_too_far = end - ends_at; taken_too_far > 0; --taken_too_far) {
      source.sungetc();
    }
    if (!text.append({chunk.data(), static_cast<std::size_t>(ends_at - chunk.data())})) {
      text.clear();
      return Taken::out_of_memory;
    }
    if (ends_at != end) {
      return Taken::at_its_end;
    }
  }
}

}  // namespace vesk42
