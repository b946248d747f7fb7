// Errors as the C library words them, for both systems' halves of the platform.
#pragma once

#include <cerrno>
#include <system_error>

namespace vesk42::file_system {

/// The error `code` (an errno value), worded as the C library words it on every system.
inline std::error_code error_of(int code) {
  return {code, std::generic_category()};
}

/// The error the last failed C library or POSIX call left in errno.
inline std::error_code last_error() {
  return error_of(errno);
}

}  // namespace vesk42::file_system
