// Reading an open file to its end within a bound (a device or a pipe has no size to judge it by
// before it is read, and no file may cost the program its memory), and a whole file as a study
// reads it.
#include "platform/internal/read_to_end.hpp"

#include <array>
#include <cerrno>
#include <new>

#include "platform/internal/error_of.hpp"
#include "platform/internal/one_try.hpp"
#include "platform/internal/patience.hpp"

namespace vesk42::file_system {

std::error_code read_to_end(const std::function<std::ptrdiff_t(char*, std::size_t)>& read_some,
                            std::size_t expected, std::size_t limit, std::string& content) {
  std::error_code error;
  try {
    content.reserve(expected);
    std::array<char, 65536> block{};
    for (;;) {
      const std::ptrdiff_t got = read_some(block.data(), block.size());
      if (got < 0 && errno == EINTR) {
        continue;
      }
      if (got <= 0) {
        error = got < 0 ? last_error() : std::error_code{};
        break;
      }
      if (static_cast<std::size_t>(got) > limit - content.size()) {
        error = std::make_error_code(std::errc::file_too_large);
        break;
      }
      content.append(block.data(), static_cast<std::size_t>(got));
    }
  } catch (const std::bad_alloc&) {
    error = std::make_error_code(std::errc::not_enough_memory);
  }
  if (error) {
    std::string().swap(content);  // gives the memory back for the files still to come
  }
  return error;
}

std::error_code read_whole_file(const std::string& path, std::string& content, std::size_t limit,
                                std::optional<std::int64_t>* modified, Expected wanted) {
  const auto read = [&] {
    // A share that dropped its connection a moment answers an I/O error: asked again.
    return while_reconnecting(
        [&] { return read_whole_file_once(path, content, limit, modified, wanted); });
  };
  if (wanted != Expected::listed_result) {
    return read();
  }
  return persist(Wait::listed_file_back, read, [](std::error_code error) {
    return error == std::errc::no_such_file_or_directory;
  });
}

}  // namespace vesk42::file_system
