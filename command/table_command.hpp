// `vesk42 --table FILE...`: saved results read back and written as one table.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vesk42 {

/// Reads each saved result that `arguments` name and writes them to `out` as one CSV table, a
/// row as soon as its file is read, in the order given: a folder stands for the *.txt files in
/// it, and on Windows a wildcard for its matches, in name order. A file that cannot be read, is
/// too large, or is not a whole and consistent result is told on `err` in one line and left out.
/// Returns 0, or 1 if any file was left out.
int run_table(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace vesk42
