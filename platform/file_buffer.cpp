// Buffered writes to a file descriptor, with the reason of the first failure kept.
#include "platform/file_buffer.hpp"

#include "platform/internal/save_steps.hpp"

namespace vesk42 {

FileBuffer::int_type FileBuffer::overflow(int_type ch) {
  if (drain() != 0) {
    return traits_type::eof();
  }
  if (!traits_type::eq_int_type(ch, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
  }
  return traits_type::not_eof(ch);
}

std::streamsize FileBuffer::xsputn(const char* data, std::streamsize size) {
  if (size < static_cast<std::streamsize>(buffer_.size())) {
    return std::streambuf::xsputn(data, size);
  }
  if (drain() != 0) {
    return 0;
  }
  error_ = put(data, static_cast<std::size_t>(size));
  return error_ ? 0 : size;
}

std::error_code FileBuffer::put(const char* data, std::size_t size) {
  return file_system::write_all(fd_, data, size);
}

int FileBuffer::drain() {
  if (!error_) {
    error_ = put(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  }
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return error_ ? -1 : 0;
}

}  // namespace vesk42
