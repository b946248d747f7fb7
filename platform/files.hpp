// The few file operations beyond the save: the platform's separators, and reading a whole file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

namespace vesk42::file_system {

/// The directory separators of the platform.
#ifdef _WIN32
inline constexpr const char* kSeparators = "/\\";
inline constexpr char kSeparator = '\\';
#else
inline constexpr const char* kSeparators = "/";
inline constexpr char kSeparator = '/';
#endif

/// `path` as the system stores it: Windows drops the dots and spaces a name ends with (in every
/// part of a path but one that is nothing else, and but for a path beginning \\?\, taken as it
/// is), so "p1.txt." is saved, shown and read as "p1.txt". Elsewhere, `path` itself.
std::string as_stored(const std::string& path);

/// What a file to be read must be.
enum class Expected {
  /// Whatever the name stands for: a file, a FIFO or a device named on purpose is read as it is.
  anything,
  /// A regular file, as a folder's listing found it: opened without waiting for a writer, and
  /// anything else there now (a FIFO, a device, a socket put in its place) is refused as such.
  regular_file,
  /// A study's result, as a folder's listing found it: a regular file, looked for again a while
  /// where it is found gone, as a share replaces a file in two steps (the name removed, then the
  /// new one renamed in) and a read between them would miss a record.
  listed_result,
};

/// Reads the whole of the file at `path` into `content`, byte for byte. A file longer than
/// `limit` is refused ("File too large"), and so is one that the memory left cannot hold ("Cannot
/// allocate memory"); `content` is then left empty. Where `modified` is given, it takes when that
/// same file was last written, in seconds since 1970-01-01 00:00 UTC, or nothing where the system
/// cannot tell: a file replaced meanwhile never lends its time to the other's content.
/// `wanted` says what the name must stand for.
std::error_code read_whole_file(const std::string& path, std::string& content,
                                std::size_t limit = SIZE_MAX,
                                std::optional<std::int64_t>* modified = nullptr,
                                Expected wanted = Expected::anything);

/// When the file or folder at `path` was last changed, in seconds since 1970-01-01 00:00 UTC, or
/// nothing where it is gone or the system cannot tell.
std::optional<std::int64_t> modified_at(const std::string& path);

}  // namespace vesk42::file_system
