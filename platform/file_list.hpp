// The files one name given to --table stands for: itself, the results in a folder, and on
// Windows the matches of a wildcard, which its shells leave to the program.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace vesk42::file_system {

/// What one name given to --table stands for.
struct Listing {
  /// The files to read: the name itself; a folder's regular files directly in it whose names are
  /// wanted; on Windows, the regular files a wildcard in the last part matches, by their long
  /// names. Each is the argument's folder part joined with the name, in name order.
  std::vector<std::string> files;
  /// A folder's other regular files, by name, but for hidden ones and the system's own
  /// (desktop.ini, Thumbs.db): left out, and told so.
  std::vector<std::string> left_out;
  bool folder = false;    ///< the argument is a folder
  bool wildcard = false;  ///< the argument is a pattern (Windows)
};

/// Lists what `argument` stands for; folders are never entered.
std::error_code files_named_by(const std::string& argument,
                               const std::function<bool(std::string_view)>& wanted,
                               Listing& listing);

/// True for a folder's files that are passed over without a word: hidden ones (a leading ".")
/// and those the system keeps there (desktop.ini, Thumbs.db, .DS_Store).
bool passed_over_in_silence(std::string_view name);

/// True where `name` matches `pattern` as a whole: "*" any run of characters, "?" any one. The
/// caller folds case beforehand where it must be ignored.
bool matches_wildcards(std::string_view pattern, std::string_view name);

/// True where the last part of `path` holds a wildcard, * or ?.
bool has_wildcards(const std::string& path);

/// The order names are listed in, as people number their files: runs of digits by their value
/// (p2 before p10), letters of either case together, then byte by byte.
bool in_name_order(std::string_view a, std::string_view b);

}  // namespace vesk42::file_system
