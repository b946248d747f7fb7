// The standard output as a buffered stream that remembers why a write failed.
#pragma once

#include <array>
#include <cstddef>
#include <streambuf>
#include <system_error>

namespace vesk42 {

/// Writes to the standard output a buffer at a time. A failed write (a full device, a closed
/// descriptor) fails the stream and keeps its reason for the end of the run.
class StandardOutput : public std::streambuf {
 public:
  StandardOutput();
  std::error_code error() const { return error_; }

 protected:
  int_type overflow(int_type ch) override;
  int sync() override;

 private:
  int drain();

  std::error_code error_;
  std::array<char, std::size_t{16} * 1024> buffer_;  // written before it is read: no need to clear
};

}  // namespace vesk42
