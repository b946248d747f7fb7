// `--export=r`: a study's records as one self-contained R script that makes them a data frame.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>

#include "record/run_record.hpp"
#include "study/result_table.hpp"

namespace vesk42 {

/// The script's start: what it is, and the opening of the table's text it reads.
void write_r_start(std::ostream& out);

/// One record's row of the table's text: its cells as the table writes them, but for names,
/// which go as stored where they are plain text (and as the diagnostics show them otherwise),
/// each escaped so that no name can end R's string.
void write_r_row(std::ostream& out, std::string_view file, const RunRecord& record,
                 std::optional<std::int64_t> saved, const Counting& counting);

/// The script's end: the text read with every column's type (items and scores integer, NA for
/// never answered; the bands ordered factors; `date_typed` a Date where the date typed is one;
/// `counted` logical), each item's wording as its column's "label", `vesk42_scales`, and a line
/// saying how many records it holds and how many are counted.
void write_r_end(std::ostream& out);

}  // namespace vesk42
