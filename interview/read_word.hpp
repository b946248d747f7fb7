// Reading one typed word from the input.
#pragma once

#include <istream>

#include "record/word.hpp"

namespace vesk42 {

/// Reads the next word as `in >> std::string` would: skips the whitespace of the stream's locale,
/// takes everything up to the next whitespace, which stays unread, and sets the same stream
/// states. The input is taken a block at a time. A word too long for the memory left is not kept:
/// `word` is left empty and the stream set bad.
std::istream& read_word(std::istream& in, Word& word);

}  // namespace vesk42
