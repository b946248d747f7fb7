// What the program says or writes differently on each system, asked of the platform.
#pragma once

#include <string_view>

namespace vesk42::conventions {

#ifdef _WIN32
/// The spelling of --help that the system's own programs take besides it: /? on Windows.
inline constexpr std::string_view kHelpSpelling = "/?";
/// Where --help sends a reader for the whole manual.
inline constexpr std::string_view kManual = "README.txt, beside vesk42.exe";
/// How a table's line is ended in the text handed to the standard output so that it ends in
/// CR LF, as RFC 4180 has it: Windows' text mode makes a CR LF of every line feed itself.
inline constexpr std::string_view kTableLineEnd = "\n";
#else
inline constexpr std::string_view kHelpSpelling = "--help";
inline constexpr std::string_view kManual = "man vesk42 (in a source tree: man ./doc/vesk42.1)";
inline constexpr std::string_view kTableLineEnd = "\r\n";
#endif

}  // namespace vesk42::conventions
