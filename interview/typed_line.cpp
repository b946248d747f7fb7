// Whole typed lines, judged as a rating or as a word the record can hold.
#include "interview/typed_line.hpp"

#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "interview/take_until.hpp"
#include "text/utf8.hpp"
#include "text/white_space.hpp"

namespace vesk42 {
namespace {

// Splits input into lines whichever way they end, and judges a line as a rating or as text to
// store. After a carriage return LineReader only remembers that a line feed may follow; the next
// read or the exit handshake drops it. The judging functions keep no state: rating_typed() trims
// for itself, while why_not_storable() needs text already trimmed, since spaces alone would pass.
constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";

// The position of each entry is the rating it stands for.
constexpr std::array<std::string_view, 4> kFullWidthDigits{"\xEF\xBC\x90", "\xEF\xBC\x91",
                                                           "\xEF\xBC\x92", "\xEF\xBC\x93"};

/// The first line feed or carriage return in [`from`, `end`), or `end`: two scans as fast as the
/// C library's, for a name of hundreds of megabytes typed on one line.
const char* find_line_end(const char* from, const char* end) {
  const auto size = static_cast<std::size_t>(end - from);
  const void* const feed = std::memchr(from, '\n', size);
  const char* const line_end = feed == nullptr ? end : static_cast<const char*>(feed);
  // Searching only before the line feed makes the earlier of the two win: in "ab\r\ncd" the feed
  // is at 3, and the carriage return at 2 is returned.
  const void* const carriage_return =
      std::memchr(from, '\r', static_cast<std::size_t>(line_end - from));
  return carriage_return == nullptr ? line_end : static_cast<const char*>(carriage_return);
}

}  // namespace

void LineReader::complete_line_end(std::istream& in) {
  // The flag is tested first, because sgetc() may wait for typing, and cleared at once, so at most
  // one line feed is dropped per carriage return.
  if (std::exchange(after_carriage_return_, false) &&
      std::istream::traits_type::eq_int_type(in.rdbuf()->sgetc(), '\n')) {
    in.rdbuf()->sbumpc();
  }
}

bool LineReader::read(std::istream& in, Word& line) {
  // With true the sentry skips no whitespace, so leading spaces and empty lines reach the caller.
  const std::istream::sentry ready(in, true);
  if (!ready) {
    return false;
  }
  line.clear();
  Taken taken = Taken::out_of_memory;
  try {
    complete_line_end(in);
    std::streambuf& source = *in.rdbuf();
    taken = take_until(source, line, find_line_end);
    if (taken == Taken::at_its_end) {
      after_carriage_return_ = source.sbumpc() == '\r';
    }
  } catch (...) {
    line.clear();
    taken = Taken::out_of_memory;
  }
  std::ios::iostate state = taken == Taken::input_ended     ? std::ios::eofbit
                            : taken == Taken::out_of_memory ? std::ios::badbit
                                                            : std::ios::goodbit;
  // The end of the input with nothing before it is no line.
  if (taken == Taken::input_ended && line.empty()) {
    // A last line without a line end sets only eofbit and still counts as read; the next call then
    // fails at the sentry.
    state |= std::ios::failbit;
  }
  in.setstate(state);
  return (state & (std::ios::badbit | std::ios::failbit)) == 0;
}

void LineReader::discard_one_and_wait(std::istream& in) {
  if (!in.good()) {
    return;
  }
  complete_line_end(in);
  const auto taken = in.rdbuf()->sbumpc();
  // If the key taken is a carriage return, the call below also takes its line feed, so that peek()
  // does not mistake it for the next key.
  after_carriage_return_ = std::istream::traits_type::eq_int_type(taken, '\r');
  complete_line_end(in);
  in.peek();
}

std::string_view without_spaces_around(std::string_view line) {
  for (;;) {
    if (!line.empty() && is_blank(line.front())) {
      line.remove_prefix(1);
    } else if (!line.empty() && is_blank(line.back())) {
      line.remove_suffix(1);
    } else if (line.starts_with(kIdeographicSpace)) {
      line.remove_prefix(kIdeographicSpace.size());
    } else if (line.ends_with(kIdeographicSpace)) {
      line.remove_suffix(kIdeographicSpace.size());
    } else {
      return line;
    }
  }
}

std::optional<std::int32_t> rating_typed(std::string_view line) {
  const std::string_view typed = without_spaces_around(line);
  for (std::int32_t rating = 0; rating <= 3; ++rating) {
    // The whole trimmed text must match, so "03" and "1.0" are no rating.
    if (typed == std::string(1, static_cast<char>('0' + rating)) ||
        typed == kFullWidthDigits[static_cast<std::size_t>(rating)]) {
      return rating;
    }
  }
  return std::nullopt;
}

std::optional<std::string_view> why_not_storable(std::string_view text) {
  if (text.empty()) {
    return "nothing was typed";
  }
  for (std::size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c >= 0x20 && c < 0x7F) {
      ++at;  // printable ASCII, most of any name: nothing more to ask of it
      continue;
    }
    if (c == '\t') {
      return "a tab cannot be kept in the record";
    }
    if (c < 0x20 || c == 0x7F) {
      return "a control character cannot be kept in the record";
    }
    const std::size_t length = utf8_sequence_length(text.substr(at));
    if (length == 0) {
      return "these characters are not text the record can keep";
    }
    // Steps over the whole sequence, so its later bytes are not judged alone: "é" is two bytes and
    // moves on by 2.
    at += length;
  }
  return std::nullopt;
}

}  // namespace vesk42
