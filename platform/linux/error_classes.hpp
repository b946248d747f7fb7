// Error codes on Linux grouped by what they mean to a save, each group named once, with the file
// systems that give them:
// every place that takes a failure for something other than a failure asks one of these.
#pragma once

#include <cerrno>

namespace vesk42::file_system {

/// The file system, or the kernel, has no such call: ext4, xfs, btrfs and tmpfs answer EOPNOTSUPP
/// (ENOTSUP is the same number on Linux), FUSE mounts that lack the call ENOSYS.
inline bool unsupported(int code) {
  return code == EOPNOTSUPP || code == ENOTSUP || code == ENOSYS;
}

/// A flag or a value the call or the file system does not take: RENAME_NOREPLACE through FUSE,
/// an owner or a mode FAT cannot represent, a lock or fallocate on some FUSE mounts.
inline bool not_taken(int code) {
  return code == EINVAL;
}

/// Not this user's to do, or a file system's own "no": FAT through fusefat answers EPERM for
/// owners, room-setting and hard links alike, which it keeps none of.
inline bool not_permitted(int code) {
  return code == EPERM;
}

/// Nothing there (any longer): another program removed the name meanwhile.
inline bool absent(int code) {
  return code == ENOENT;
}

/// A share whose connection dropped for a moment, or that is taking the name away for another
/// computer at that moment ("delete pending"), answers with an I/O error: asked again.
inline bool connection_dropped(int code) {
  return code == EIO;
}

/// Another open file holds a lock on the file (fcntl's answer, either of two).
inline bool locked_elsewhere(int code) {
  return code == EAGAIN || code == EACCES;
}

/// The file system keeps no locks: it says so (ENOLCK, some FUSE mounts), or takes no such call.
inline bool no_locks(int code) {
  return code == ENOLCK || not_taken(code) || unsupported(code);
}

/// The folder is there but its file system cannot hold the name: exFAT answers ENOENT for a
/// character it refuses, FAT EPERM, others EINVAL or EILSEQ (a name that is not UTF-8 where
/// names must be).
inline bool name_not_possible(int code) {
  return absent(code) || not_taken(code) || not_permitted(code) || code == EILSEQ;
}

}  // namespace vesk42::file_system
