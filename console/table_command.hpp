// `vesk42 --table FILE...`: saved results read back and written as one table.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vesk42 {

/// Reads each saved result in `files` and writes them to `out` as one CSV table, in the order
/// given. A file that cannot be read, or is not a whole and consistent result, is told on `err`
/// in one line and left out. Returns 0, or 1 if any file was left out.
int run_table(const std::vector<std::string>& files, std::ostream& out, std::ostream& err);

}  // namespace vesk42
