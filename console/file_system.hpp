// The few file operations a safe save needs, over the platform's own calls.
#pragma once

#include <cstddef>
#include <filesystem>
#include <system_error>

namespace vesk42::file_system {

/// Creates a new file that did not exist before, readable and writable by its owner only, opened
/// for writing in text mode. Returns its descriptor, or -1 with `error` set.
int create_new(const std::filesystem::path& path, std::error_code& error);

/// Writes all of `size` bytes or fails.
std::error_code write_all(int fd, const char* data, std::size_t size);

/// Flushes the file to stable storage and closes it; the descriptor is closed even on failure.
std::error_code sync_and_close(int fd);

/// Moves `from` over `to` in one step: `to` is either the old file or the new one, never a mix.
std::error_code replace(const std::filesystem::path& from, const std::filesystem::path& to);

/// Makes a rename in the directory durable, where the platform needs that.
std::error_code sync_directory(const std::filesystem::path& dir);

void remove(const std::filesystem::path& path) noexcept;

}  // namespace vesk42::file_system
