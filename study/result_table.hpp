// Saved results gathered into one table: CSV (RFC 4180) with a row per respondent.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>

#include "platform/conventions.hpp"
#include "record/run_record.hpp"

namespace vesk42 {

/// How each record ends in the text handed to the stream: CR LF, as RFC 4180 has it.
inline constexpr std::string_view kRecordEnd = conventions::kTableLineEnd;

/// The header row: file, the identity, q1 to q42, the three scores, the three bands, when the
/// file was saved, which answers lie outside 0 to 3, and where the answers stopped early.
void write_table_header(std::ostream& out);

/// The row of the result read from `file`, last written at `saved` (seconds since 1970, UTC;
/// empty where unknown). The names and the date go out as stored; a text that a spreadsheet
/// would take for a formula is written with a leading "'". The items whose answers lie outside
/// 0 to 3 are listed as "Q1 Q2", which no score or band can show. A record whose answers stopped
/// early has empty cells for the items never answered, and for its scores and bands.
void write_table_row(std::ostream& out, std::string_view file, const RunRecord& record,
                     std::optional<std::int64_t> saved);

}  // namespace vesk42
