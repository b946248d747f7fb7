// A target name's lock for the moment a save claims the name where nothing else keeps two saves
// apart: a hidden folder beside it, made exclusively, which every file system and every share
// makes so, even between computers, holding one file of its own that names its owner; taken away
// once the save has claimed and named its file.
#pragma once

#include <string>
#include <system_error>

#include "platform/internal/save_steps.hpp"

namespace vesk42::file_system {

/// The lock's name for `target`: "." and the target's name (cut where it is long) and ".lock".
std::string lock_name(const Target& target);

/// What a lock says of its owner: the process, ".", random letters (no two locks ever say the
/// same), "." and this computer's name.
std::string owner_entry();

/// Whether what a lock says of its owner names a process of this computer that is gone: a lock left
/// by a run that died. An entry from another computer, or of no owner, is never judged so.
bool owner_gone(std::string_view entry);

class NameLock {
 public:
  /// Takes the lock of the target's name in the new file's folder, waiting for another save that
  /// holds it; a lock that a killed run left (its owner gone from this computer, or held far
  /// longer than any save takes by the server's clock, which dated the new file) is taken away.
  NameLock(const Target& target, const WrittenFile& file);
  ~NameLock();
  NameLock(const NameLock&) = delete;
  NameLock& operator=(const NameLock&) = delete;

  /// Why the lock could not be taken, if it could not.
  std::error_code error() const { return error_; }

  /// Lets the lock go before its end.
  void release();

 private:
  int dir_fd_;
  std::string name_;
  std::string owner_;  ///< the owner entry made in the lock, while it is held
  std::error_code error_;
  bool held_ = false;
};

}  // namespace vesk42::file_system
