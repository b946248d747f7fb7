// An output buffer over a file descriptor that keeps the reason of the first failed write.
#pragma once

#include <array>
#include <cstddef>
#include <streambuf>
#include <system_error>

namespace vesk42 {

/// Writes to a descriptor a buffer at a time; a long run of text (a very long name) goes straight
/// to the descriptor. After a failed write the stream fails and `error()` says why.
class FileBuffer : public std::streambuf {
 public:
  explicit FileBuffer(int fd) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
  FileBuffer(const FileBuffer&) = delete;
  FileBuffer& operator=(const FileBuffer&) = delete;
  ~FileBuffer() override = default;
  std::error_code error() const { return error_; }

 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* data, std::streamsize size) override;
  int sync() override { return drain(); }
  /// Hands a run of text on to where it goes: the descriptor, unless a buffer knows better.
  virtual std::error_code put(const char* data, std::size_t size);

 private:
  int drain();

  int fd_;
  std::error_code error_;
  std::array<char, std::size_t{64} * 1024> buffer_;  // written before it is read: no need to clear
};

}  // namespace vesk42
