// The standard output as a buffered stream that remembers why a write failed.
#pragma once

#include "platform/file_buffer.hpp"

namespace vesk42 {

/// The standard output, a buffer at a time. A failed write (a full device, a closed descriptor,
/// a pipe whose reader has gone) fails the stream and keeps its reason for the end of the run.
class StandardOutput : public FileBuffer {
 public:
  StandardOutput();
};

}  // namespace vesk42
