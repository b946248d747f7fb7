// Atomic replacement of a file through a temporary file in the same directory.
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

/// Removes the temporary file on every way out but a successful rename.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile() {
    if (!name.empty()) {
      file_system::remove(name);
    }
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  std::string name;
};

}  // namespace

std::error_code save_atomically(const std::string& target,
                                const std::function<void(std::ostream&)>& write) {
  // The temporary file is hidden beside the target: a rename within one directory is atomic.
  const auto base = target.find_last_of(file_system::kSeparators) + 1;  // 0 for a bare name
  const std::string dir = target.substr(0, base);
  const std::string prefix = dir + "." + target.substr(base) + ".";

  std::error_code error;
  TemporaryFile temporary;
  const int fd = file_system::create_temporary(prefix, temporary.name, error);
  if (fd < 0) {
    return error;
  }

  FileBuffer buffer(fd);
  std::ostream out(&buffer);
  write(out);
  out.flush();
  error = buffer.error();
  if (!error && !out) {
    error = std::make_error_code(std::errc::io_error);
  }
  const std::error_code closed = file_system::sync_and_close(fd);
  if (!error) {
    error = closed;
  }
  if (!error) {
    error = file_system::replace(temporary.name, target);
  }
  if (error) {
    return error;
  }
  temporary.name.clear();
  return file_system::sync_directory(dir.empty() ? "." : dir);
}

}  // namespace vesk42
