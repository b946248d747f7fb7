// Saving a file so that it is either wholly replaced or left exactly as it was.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <system_error>

namespace vesk42 {

/// Writes the content through `write` into a new private file beside `target`, syncs it to disk
/// and only then renames it over `target`. On any failure the new file is removed, `target` is
/// untouched, and the reason is returned.
std::error_code save_atomically(const std::string& target,
                                const std::function<void(std::ostream&)>& write);

}  // namespace vesk42
