// A target name's lock for the moment a save claims the name where nothing else keeps two saves
// apart: a hidden folder beside it, made exclusively, which every file system and every share
// makes so, even between computers; taken away once the save has claimed and named its file.
#pragma once

#include <string>
#include <system_error>

#include "platform/internal/save_steps.hpp"

namespace vesk42::file_system {

/// The lock's name for `target`: "." and the target's name (cut where it is long) and ".lock".
std::string lock_name(const Target& target);

class NameLock {
 public:
  /// Takes the lock of the target's name in the new file's folder, waiting for another save that
  /// holds it; a lock that a killed run left (much older than the new file) is broken.
  NameLock(const Target& target, const WrittenFile& file);
  ~NameLock();
  NameLock(const NameLock&) = delete;
  NameLock& operator=(const NameLock&) = delete;

  /// Why the lock could not be taken, if it could not.
  std::error_code error() const { return error_; }

 private:
  int dir_fd_;
  std::string name_;
  std::error_code error_;
  bool held_ = false;
};

}  // namespace vesk42::file_system
