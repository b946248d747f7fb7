// Reading a typed word a block at a time, as the stream's own word reading would take it.
#include "interview/read_word.hpp"

#include <locale>

#include "interview/take_until.hpp"

namespace vesk42 {

std::istream& read_word(std::istream& in, Word& word) {
  const std::istream::sentry skip_whitespace(in);
  if (!skip_whitespace) {
    return in;
  }
  word.clear();
  const auto& ctype = std::use_facet<std::ctype<char>>(in.getloc());
  std::ios::iostate state = std::ios::goodbit;
  try {
    const Taken taken = take_until(*in.rdbuf(), word, [&](const char* from, const char* to) {
      return ctype.scan_is(std::ctype_base::space, from, to);
    });
    state |= taken == Taken::input_ended     ? std::ios::eofbit
             : taken == Taken::out_of_memory ? std::ios::badbit
                                             : std::ios::goodbit;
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
