// Atomic replacement of a file: the new content is complete and synced before it takes the
// place of the earlier file.
#include "platform/atomic_save.hpp"

#include <array>
#include <streambuf>
#include <string>

#include "platform/file_system.hpp"

namespace vesk42 {
namespace {

/// Output buffer over a file descriptor that remembers the first failed write.
class FileBuffer : public std::streambuf {
 public:
  explicit FileBuffer(int fd) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
  std::error_code error() const { return error_; }

 protected:
  int_type overflow(int_type ch) override {
    if (drain() != 0) {
      return traits_type::eof();
    }
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(ch);
      pbump(1);
    }
    return traits_type::not_eof(ch);
  }

  std::streamsize xsputn(const char* data, std::streamsize size) override {
    // A long run of text (a very long name) goes straight to the file instead of through the
    // buffer.
    if (size < static_cast<std::streamsize>(buffer_.size())) {
      return std::streambuf::xsputn(data, size);
    }
    if (drain() != 0) {
      return 0;
    }
    error_ = file_system::write_all(fd_, data, static_cast<std::size_t>(size));
    return error_ ? 0 : size;
  }

  int sync() override { return drain(); }

 private:
  int drain() {
    if (!error_) {
      error_ = file_system::write_all(fd_, pbase(), static_cast<std::size_t>(pptr() - pbase()));
    }
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ ? -1 : 0;
  }

  int fd_;
  std::error_code error_;
  std::array<char, std::size_t{64} * 1024> buffer_;  // written before it is read: no need to clear
};

}  // namespace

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
