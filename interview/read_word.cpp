// Reading a typed word a block at a time, as the stream's own word reading would take it.
#include "interview/read_word.hpp"

#include <algorithm>
#include <array>
#include <locale>

namespace vesk42 {

std::istream& read_word(std::istream& in, Word& word) {
  const std::istream::sentry skip_whitespace(in);
  if (!skip_whitespace) {
    return in;
  }
  word.clear();
  const auto& ctype = std::use_facet<std::ctype<char>>(in.getloc());
  std::ios::iostate state = std::ios::goodbit;
  std::array<char, std::size_t{16} * 1024> chunk;  // filled before it is read: no need to clear
  try {
    std::streambuf& source = *in.rdbuf();
    for (;;) {
      const auto next = source.sgetc();
      if (std::streambuf::traits_type::eq_int_type(next, std::streambuf::traits_type::eof())) {
        state |= std::ios::eofbit;
        break;
      }
      if (ctype.is(std::ctype_base::space, std::streambuf::traits_type::to_char_type(next))) {
        break;
      }
      // Take what the buffer already holds, never more: asking for more could wait for typing.
      const std::streamsize wanted = std::clamp<std::streamsize>(
          source.in_avail(), 1, static_cast<std::streamsize>(chunk.size()));
      const std::streamsize got = source.sgetn(chunk.data(), wanted);
      const char* const end = chunk.data() + got;
      const char* const space = ctype.scan_is(std::ctype_base::space, chunk.data(), end);
      // The whitespace that ends the word, and what follows it, stay unread.
      for (auto taken_too_far = end - space; taken_too_far > 0; --taken_too_far) {
        source.sungetc();
      }
      if (!word.append({chunk.data(), static_cast<std::size_t>(space - chunk.data())})) {
        word.clear();
        state |= std::ios::badbit;
        break;
      }
      if (space != end) {
        break;
      }
    }
  } catch (...) {
    word.clear();
    state |= std::ios::badbit;
  }
  if (word.empty() && (state & std::ios::badbit) == 0) {
    state |= std::ios::failbit;
  }
  in.setstate(state);
  return in;
}

}  // namespace vesk42
