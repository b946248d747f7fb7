// The files one name given to a study's reading stands for: itself, the results in a folder, and
// on Windows the matches of a wildcard, which its shells leave to the program.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "text/name_list.hpp"

namespace vesk42::file_system {

/// What one name given to --table or --summary stands for.
struct Listing {
  /// The files to read: the name itself; a folder's regular files directly in it whose names are
  /// wanted; on Windows, the regular files a wildcard in the last part matches, by their long
  /// names. Each is the argument's folder part joined with the name, in name order; held as one
  /// buffer of names, since a study's folder may hold a million.
  NameList files;
  /// A folder's other regular files, but for hidden ones and the system's own (desktop.ini,
  /// Thumbs.db), joined with the folder as `files` are: left out, and told so.
  std::vector<std::string> left_out;
  /// A folder's files under the names a save gives its files for a moment (`left_by_a_save`),
  /// joined with the folder as `files` are: a save under way, or one that never finished.
  std::vector<std::string> unfinished;
  /// A folder's hidden folders (names beginning with "."), joined with the folder as `files`
  /// are: where a run's claim on a number and a save's lock on a name are found.
  std::vector<std::string> hidden_folders;
  bool folder = false;    ///< the argument is a folder
  bool wildcard = false;  ///< the argument is a pattern (Windows)
};

/// Lists what `argument` stands for; folders are never entered.
std::error_code files_named_by(const std::string& argument,
                               const std::function<bool(std::string_view)>& wanted,
                               Listing& listing);

/// True where `name` matches `pattern` as a whole: "*" any run of characters, "?" any one. The
/// caller folds case beforehand where it must be ignored.
bool matches_wildcards(std::string_view pattern, std::string_view name);

/// True where the last part of `path` holds a wildcard, * or ?.
bool has_wildcards(const std::string& path);

/// The order names are listed in, as people number their files: runs of digits by their value
/// (p2 before p10), letters of either case together, then byte by byte.
bool in_name_order(std::string_view a, std::string_view b);

}  // namespace vesk42::file_system
