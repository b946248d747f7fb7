// Reading what was typed as whole lines, for the dialogue that asks a slip again: a rating that
// must be exactly 0 to 3, and a name or a date that the record can hold as typed.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include "record/word.hpp"

namespace vesk42 {

/// Reads typed lines whatever ends them: a line feed, a carriage return and line feed, or a
/// carriage return alone (as some terminals and older editors send). The input is taken a block
/// at a time, never more than is there, so a reader never waits for more than the line.
class LineReader {
 public:
  /// Reads the next line into `line`, without its line end. False at the end of the input, where
  /// no line was there to read, and for a line too long for the memory left: `line` is then
  /// empty and the stream set bad, as a word too long is.
  bool read(std::istream& in, Word& line);

  /// The exit handshake after the last line: discards the next character typed (a whole line end
  /// where it is one, the first ENTER), then waits for one more and leaves it unread.
  void discard_one_and_wait(std::istream& in);

 private:
  /// Whether what comes next may complete a carriage return already read: a line feed right
  /// after it belongs to that line end. It is looked at only when more is read, so that a
  /// carriage return alone at a terminal never waits for the next key.
  void complete_line_end(std::istream& in);

  bool after_carriage_return_ = false;
};

/// `line` without the spaces around it: spaces, tabs, a carriage return, and the ideographic
/// space that Japanese input gives.
std::string_view without_spaces_around(std::string_view line);

/// The rating a typed line is, where it is exactly one of 0, 1, 2, 3 (or the full-width ０ to ３
/// that an input method gives), spaces around it allowed; nothing for anything else.
std::optional<std::int32_t> rating_typed(std::string_view line);

/// Why a name or a date, its spaces around taken off, cannot go into the record as typed: empty,
/// holding a tab or a control character, or not UTF-8 text. Nothing where it can.
std::optional<std::string_view> why_not_storable(std::string_view text);

}  // namespace vesk42
