// Reading what was typed as whole lines, for the dialogue that asks a slip again: a rating that
// must be exactly 0 to 3, and a name or a date that the record can hold as typed.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace vesk42 {

/// Reads the next line into `line`, without its line end. False at the end of the input, where
/// no line was there to read.
bool read_typed_line(std::istream& in, std::string& line);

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
