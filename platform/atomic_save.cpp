// Atomic replacement of a file: the new content is complete and synced before it takes the
// place of the earlier file.
#include "platform/atomic_save.hpp"

#include <string>

#include "platform/file_buffer.hpp"
#include "platform/file_system.hpp"

namespace vesk42 {

std::error_code save_atomically(const std::string& target,
                                const std::function<void(std::ostream&)>& write) {
  // Nothing from here to the end may be cut short by a signal: the save ends complete or undone.
  const file_system::SaveWindow window;

  std::error_code error;
  const file_system::Target found = file_system::find_target(target, error);
  if (error) {
    return error;
  }
  file_system::NewFile file;
  error = found.replaceable ? file_system::create_beside(found, file)
                            : file_system::open_in_place(found, file);
  if (error) {
    return error;
  }

  FileBuffer buffer(file.fd);
  std::ostream out(&buffer);
  write(out);
  out.flush();
  error = buffer.error();
  if (!error && !out) {
    error = std::make_error_code(std::errc::io_error);
  }
  if (!error) {
    error = file_system::copy_attributes(found, file);
  }
  if (!error) {
    error = file_system::sync(file);
  }
  if (!error) {
    error = file_system::put_in_place(found, file);
  }
  if (error) {
    return error;
  }
  return file_system::sync_directory(found.dir);
}

}  // namespace vesk42
