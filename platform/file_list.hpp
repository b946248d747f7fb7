// The files one name given to --table stands for: itself, the results in a folder, and on
// Windows the matches of a wildcard, which its shells leave to the program.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace vesk42::file_system {

/// The files `argument` stands for: a folder, the regular files directly in it whose names
/// `wanted` takes; on Windows, a name whose last part holds * or ?, the regular files it matches
/// (none is "No such file or directory"); any other, itself. Each is the argument's folder part
/// joined with the name, in name order; folders are never entered.
std::error_code files_named_by(const std::string& argument,
                               const std::function<bool(std::string_view)>& wanted,
                               std::vector<std::string>& files);

/// True where the last part of `path` holds a wildcard, * or ?.
bool has_wildcards(const std::string& path);

/// The order names are listed in, as people number their files: runs of digits by their value
/// (p2 before p10), letters of either case together, then byte by byte.
bool in_name_order(std::string_view a, std::string_view b);

}  // namespace vesk42::file_system
