// `vesk42 --export=r|spss FILE|FOLDER...`: a study's saved results as one R script, or as one
// syntax file for SPSS and PSPP.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vesk42 {

/// Reads the saved results that `arguments` name exactly as `--table` does, telling the same
/// files on `err`, and writes one R script that makes them a data frame to `out`, a row as each
/// file is read. Returns what `--table` would: 0, or 1 if any file was left out.
int run_export(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

/// Reads the saved results as `run_export` does, twice: once in silence to measure every column
/// the data's fixed layout needs, then to write the syntax's rows, telling what `--table` tells.
/// Returns 0, or 1 if any file was left out or changed between the readings.
int run_spss_export(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err);

}  // namespace vesk42
