// Reading an open file to its end within a bound, the same on every system.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <system_error>

namespace vesk42::file_system {

/// Appends what `read_some` gives (bytes read, 0 at the end, below 0 with errno set on a failure)
/// to the empty `content` until the end. More than `limit` bytes is "File too large", memory
/// exhausted is "Cannot allocate memory"; on any failure `content` is left empty and its memory
/// given back. Room for `expected` bytes is made first.
std::error_code read_to_end(const std::function<std::ptrdiff_t(char*, std::size_t)>& read_some,
                            std::size_t expected, std::size_t limit, std::string& content);

}  // namespace vesk42::file_system
