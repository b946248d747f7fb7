// Saved results gathered into one table: CSV (RFC 4180) with a row per respondent.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/conventions.hpp"
#include "record/run_record.hpp"
#include "study/records_seen.hpp"

namespace vesk42 {

/// How each record ends in the text handed to the stream: CR LF, as RFC 4180 has it.
inline constexpr std::string_view kRecordEnd = conventions::kTableLineEnd;

/// The header row: file, the identity, q1 to q42, the three scores, the three bands, when the
/// file was saved, which answers lie outside 0 to 3, where the answers stopped early, whether the
/// summary counts the record, and the file a copy's record was read from first.
void write_table_header(std::ostream& out);

/// How a row's text cells are written: for a spreadsheet, a text it would take for a formula
/// with a leading "'"; for a script, every text as stored where it is plain text, and as the
/// diagnostics show a name where it holds a control character or bytes that are not UTF-8.
enum class Cells { for_a_spreadsheet, for_a_script };

/// `text` as a script's cell holds it: as stored where it is plain text (UTF-8, no control
/// character but a tab), and as the diagnostics show a name otherwise.
std::string script_text(std::string_view text);

/// The first name as the table has it: without the byte order mark an editor put before it.
std::string_view first_name_of(const RunRecord& record);

/// The first item a record holds no answer to: one past the last where none stopped early.
int first_item_unanswered(const RunRecord& record);

/// The items answered outside 0 to 3, as the table lists them: "Q1 Q41".
std::string out_of_range_text(const RunRecord& record);

/// The row of `write_table_row`, without its record end.
std::string table_row(std::string_view file, const RunRecord& record,
                      std::optional<std::int64_t> saved, const Counting& counting, Cells cells);

/// The row of the result read from `file`, last written at `saved` (seconds since 1970, UTC;
/// empty where unknown). The names and the date go out as stored; a text that a spreadsheet
/// would take for a formula is written with a leading "'". The items whose answers lie outside
/// 0 to 3 are listed as "Q1 Q2", which no score or band can show. A record whose answers stopped
/// early has empty cells for the items never answered, and for its scores and bands.
void write_table_row(std::ostream& out, std::string_view file, const RunRecord& record,
                     std::optional<std::int64_t> saved, const Counting& counting);

}  // namespace vesk42
