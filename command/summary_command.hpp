// `vesk42 --summary FILE...`: a study's saved results read back into one summary page.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vesk42 {

/// Reads the saved results that `arguments` name exactly as `--table` does, telling the same
/// files on `err`, and writes one HTML page summing them up to `out`. Returns what `--table`
/// would: 0, or 1 if any file was left out.
int run_summary(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace vesk42
