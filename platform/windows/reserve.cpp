// Setting space aside on Windows for a save's new text before anything of the earlier one goes.
#include <cstdint>
#include <io.h>

#include "platform/internal/save_steps.hpp"
#include "platform/windows/calls.hpp"

namespace vesk42::file_system {

std::uint64_t stored_size(std::uint64_t bytes, std::uint64_t line_ends) {
  return bytes + line_ends;  // text mode: each line feed stored as CR LF
}

std::error_code reserve(WrittenFile& file, std::uint64_t size) {
  if (file.in_place || file.fd < 0 || size == 0 || !on_disk(file.fd)) {
    return {};
  }
  // A new file is made that long, which the content then overwrites and ends.
  const errno_t failed = ::_chsize_s(file.fd, static_cast<long long>(size));
  return failed == 0 ? std::error_code{} : error_of(failed);
}

}  // namespace vesk42::file_system
