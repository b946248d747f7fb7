// A step tried again where a share's connection dropped for a moment: SMB through smbnetfs
// starts its connection afresh when the server's answer puzzles it, and answers every call
// made meanwhile with an I/O error.
#pragma once

#include <chrono>
#include <system_error>
#include <thread>

namespace vesk42::file_system {

/// Runs `step` (which returns a std::error_code) again while it fails with `passing`, `tries`
/// times in all at the most, after a pause that grows from `first_pause`, doubling each time.
template <typename Step>
std::error_code again_while(std::errc passing, int tries, std::chrono::milliseconds first_pause,
                            const Step& step) {
  std::error_code error = step();
  auto pause = first_pause;
  for (int tried = 1; error == passing && tried < tries; ++tried, pause *= 2) {
    std::this_thread::sleep_for(pause);
    error = step();
  }
  return error;
}

/// Runs `step` again while it fails with an I/O error, three times more at the most, after a
/// pause that grows from half a second: a disk that is failing fails each time, and is told; a
/// share that was reconnecting answers.
template <typename Step>
std::error_code again_after_io_error(const Step& step) {
  return again_while(std::errc::io_error, 4, std::chrono::milliseconds(500), step);
}

}  // namespace vesk42::file_system
