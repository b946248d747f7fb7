// A file name as a diagnostic line shows it: as it is where it is plain text, quoted where it
// could break the line or speak to the terminal.
#pragma once

#include <string>
#include <string_view>

namespace vesk42 {

/// `name` itself where it is UTF-8 throughout and holds no control character and no character
/// that turns the direction of the text; otherwise the whole of it in the shell's $'...' quotes,
/// every control character and every byte that is not UTF-8 written as an escape (a direction
/// mark as \u202E), so that it takes one line, reads in its own order, and sends the terminal no
/// raw byte. A page shows names the same way.
std::string shown_name(std::string_view name);

}  // namespace vesk42
