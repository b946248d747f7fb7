// Atomic replacement of a file: the new content is complete and synced before it takes the
// place of the earlier file.
#include "platform/atomic_save.hpp"

#include <string>

#include "platform/file_buffer.hpp"
#include "platform/file_system.hpp"

namespace vesk42 {

namespace {

/// The target as the save finds it, and why it may not be saved to, if it may not.
file_system::Target find_checked(const std::string& target, Existing existing,
                                 std::error_code& error) {
  file_system::Target found = file_system::find_target(target, error);
  if (!error && found.regular && existing == Existing::keep) {
    error = file_system::SaveError::already_exists;
  }
  return found;
}

}  // namespace

std::error_code check_save(const std::string& target, Existing existing) {
  std::error_code error;
  const file_system::Target found = find_checked(target, existing, error);
  if (error) {
    return error;
  }
  // A new file, or one replaced by a new file beside it, needs the folder; one written in place
  // does not.
  return !found.exists || found.replaceable ? file_system::check_folder(found) : std::error_code{};
}

std::error_code save_atomically(const std::string& target, Existing existing,
                                const std::function<void(std::ostream&)>& write) {
  // Nothing from here to the end may be cut short by a signal: the save ends complete or undone.
  const file_system::SaveWindow window;

  std::error_code error;
  const file_system::Target found = find_checked(target, existing, error);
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
    error = file_system::put_in_place(found, file, existing);
  }
  if (error) {
    return error;
  }
  return file_system::sync_directory(found.dir);
}

}  // namespace vesk42
