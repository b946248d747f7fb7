// A moment as this program writes it, in the table, the summary and its words: ISO 8601 in UTC.
#pragma once

#include <cstdint>
#include <string>

namespace vesk42 {

/// Appends `seconds` since 1970-01-01 00:00 UTC as "2026-12-13T14:05:22Z": years 0000 to 9999
/// with four digits, others in the expanded form, signed with at least four ("-0001-...",
/// "+3170843-...").
void append_utc_time(std::string& text, std::int64_t seconds);

}  // namespace vesk42
