// The study's summary as one self-contained HTML page: inline style and pictures, no script, and
// nothing fetched, so that it opens offline in any browser and can be kept beside the data.
#pragma once

#include <ostream>

#include "study/summary.hpp"

namespace vesk42 {

/// Writes the page for `summary`. The same records give the same bytes: the page holds no time
/// of its making, and names no respondent.
void write_summary_page(std::ostream& out, const StudySummary& summary);

}  // namespace vesk42
