// Atomic replacement of a file through a temporary file in the same directory.
#include "console/atomic_save.hpp"

#include <array>
#include <random>
#include <streambuf>
#include <string>
#include <string_view>

#include "console/file_system.hpp"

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
  std::array<char, std::size_t{64} * 1024> buffer_{};
};

/// A hidden name beside the target that nobody can guess in advance.
std::filesystem::path temporary_name_for(const std::filesystem::path& target) {
  constexpr std::string_view kLetters =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::random_device random;
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  std::string name = ".";
  name += target.filename().string();
  name += '.';
  for (int i = 0; i < 16; ++i) {
    name += kLetters[pick(random)];
  }
  name += ".tmp";
  return target.parent_path() / name;
}

/// Removes the temporary file on every way out but a successful rename.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::filesystem::path path) : path_(std::move(path)) {}
  ~TemporaryFile() {
    if (!path_.empty()) {
      file_system::remove(path_);
    }
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::filesystem::path& path() const { return path_; }
  void keep() { path_.clear(); }

 private:
  std::filesystem::path path_;
};

}  // namespace

std::error_code save_atomically(const std::filesystem::path& target,
                                const std::function<void(std::ostream&)>& write) {
  std::error_code error;
  std::filesystem::path temporary;
  int fd = -1;
  // A clash with an existing name is next to impossible; try a few fresh names before giving up.
  for (int attempt = 0; attempt < 8; ++attempt) {
    error.clear();
    temporary = temporary_name_for(target);
    fd = file_system::create_new(temporary, error);
    if (fd >= 0 || error != std::errc::file_exists) {
      break;
    }
  }
  if (fd < 0) {
    return error;
  }
  TemporaryFile guard(temporary);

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
    error = file_system::replace(guard.path(), target);
  }
  if (error) {
    return error;
  }
  guard.keep();
  const std::filesystem::path dir = target.parent_path();
  return file_system::sync_directory(dir.empty() ? std::filesystem::path(".") : dir);
}

}  // namespace vesk42
