// The summary page's sections, each written by a file of its own, and what they share: the
// bands' colours and the words a figure is given.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "study/numerics/scale_statistics.hpp"
#include "study/summary.hpp"

namespace vesk42::page {

// Colours that readers with red-green colour blindness tell apart (Okabe and Ito); every bar
// carries its band's name or its place in the bands' order as well.
inline constexpr std::array<std::string_view, kBandCount> kBandColours{
    "#009E73", "#56B4E9", "#E69F00", "#D55E00", "#CC79A7"};

/// What was read, the three scales side by side, the bands' shares drawn, and the files counted.
void write_overview(std::string& page, const StudySummary& summary);
/// One scale's details: its bands drawn, its scores' histogram, and each item's part in it.
void write_scale(std::string& page, Scale scale, const StudySummary& summary);
/// The scales' correlations with one another.
void write_correlations(std::string& page, const StudySummary& summary);
/// The records set aside, the records read twice and every file that held no record.
/// The lists may run to hundreds of thousands of rows: `page` is handed to `out` as it grows, and
/// holds only the last of it when this returns.
void write_files(std::string& page, std::ostream& out, const StudySummary& summary);
/// Which items make each scale, each band's limits, and what is set aside.
void write_scoring_key(std::string& page);

/// `estimate` with `decimals` decimals, or in words why the complete records give none; the
/// words name `scale`, and for an item's figure its number `item`.
std::string figure(const Estimate& estimate, int decimals, Scale scale, int item = 0);

/// A paragraph telling that alpha, its interval and the item figures are unstable over so few
/// complete records, or nothing where there are enough.
std::string small_study_caution(std::int64_t complete);

/// The id of a scale's section and of what is in it: "depression".
std::string id_of(Scale scale);

}  // namespace vesk42::page
