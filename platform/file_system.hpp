// The few file operations a safe save needs, over the platform's own calls.
#pragma once

#include <cstddef>
#include <string>
#include <system_error>

namespace vesk42::file_system {

/// The directory separators of the platform.
#ifdef _WIN32
inline constexpr const char* kSeparators = "/\\";
#else
inline constexpr const char* kSeparators = "/";
#endif

/// Creates a new file named `prefix` and a few characters nobody can guess, readable and
/// writable by its owner only and opened for writing in text mode. Returns its descriptor and
/// puts its name in `name`, or returns -1 with `error` set and `name` empty.
int create_temporary(const std::string& prefix, std::string& name, std::error_code& error);

/// Writes all of `size` bytes or fails.
std::error_code write_all(int fd, const char* data, std::size_t size);

/// Flushes the file to stable storage and closes it; the descriptor is closed even on failure.
std::error_code sync_and_close(int fd);

/// Moves `from` over `to` in one step: `to` is either the old file or the new one, never a mix.
std::error_code replace(const std::string& from, const std::string& to);

/// Makes a rename in the directory durable, where the platform needs that.
std::error_code sync_directory(const std::string& dir);

void remove(const std::string& path) noexcept;

}  // namespace vesk42::file_system
