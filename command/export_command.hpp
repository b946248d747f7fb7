// `vesk42 --export=r FILE|FOLDER...`: a study's saved results as one R script.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vesk42 {

/// Reads the saved results that `arguments` name exactly as `--table` does, telling the same
/// files on `err`, and writes one R script that makes them a data frame to `out`, a row as each
/// file is read. Returns what `--table` would: 0, or 1 if any file was left out.
int run_export(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace vesk42
