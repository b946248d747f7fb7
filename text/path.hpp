// A path's folder part and name, by the separators of the system that reads it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vesk42 {

/// Where the name in `path` begins: right after its last separator, or at its start.
constexpr std::size_t name_start(std::string_view path, std::string_view separators) {
  const std::size_t last = path.find_last_of(separators);
  return last == std::string_view::npos ? 0 : last + 1;
}

/// The name `path` ends in, after its folder part.
constexpr std::string_view name_in(std::string_view path, std::string_view separators) {
  return path.substr(name_start(path, separators));
}

/// The folder part of `path`, up to and with its last separator; empty for a bare name.
constexpr std::string_view folder_part(std::string_view path, std::string_view separators) {
  return path.substr(0, name_start(path, separators));
}

/// `name` in `folder`: with `separator` between them, unless the folder ends in one of
/// `separators` already; a bare name for no folder at all.
inline std::string joined_path(std::string_view folder, std::string_view name,
                               std::string_view separators, char separator) {
  std::string path(folder);
  if (!path.empty() && separators.find(path.back()) == std::string_view::npos) {
    path += separator;
  }
  path += name;
  return path;
}

}  // namespace vesk42
