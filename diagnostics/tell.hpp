// The one way the program tells a diagnostic: its name and the line, on the standard error.
#pragma once

#include <ostream>
#include <string_view>

namespace vesk42 {

/// Writes "vesk42: " and `line` to `err`, after all the dialogue written to `out` so far, so that
/// a screen showing both keeps them in the order they happened.
void tell(std::ostream& out, std::ostream& err, std::string_view line);

}  // namespace vesk42
