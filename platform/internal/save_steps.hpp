// The steps a safe save is made of, one verb each, over the platform's own calls: the save's own
// business, used by atomic_save.cpp and each system's half alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

#include "platform/atomic_save.hpp"
#include "platform/files.hpp"
#ifndef _WIN32
#include <csignal>
#endif

namespace vesk42::file_system {

#ifdef _WIN32
/// A Windows error code as the reason shown: the C library's wording where there is one, so that
/// a failure reads the same on every system, and Windows' own (in UTF-8) where there is none.
std::error_code windows_error(unsigned long code);

/// Windows error codes, with the messages Windows gives them.
const std::error_category& windows_category();

#endif

/// What a save finds under the target's name before anything is written.
enum class Found {
  nothing,  ///< no file yet: the save makes a new one
  /// A regular file, empty or not: an empty one may be another run's claim on the name, or what
  /// a kill left of it, and it is taken no more lightly than a record.
  regular_file,
  /// A regular file that one of this program's own open files stands for (/dev/stdout >> log,
  /// a deleted file): written where and as that file writes, and never a record.
  open_file,
  fifo,    ///< a FIFO, written only while a program reads it
  device,  ///< a device, or a pipe behind a descriptor: written at its reader's pace
};

/// How the new content reaches the target.
enum class Way {
  replace,   ///< a new file beside the target, put in its place in one step
  in_place,  ///< the target itself, written where it is
};

/// The file a save replaces, as found before anything is written.
struct Target {
  std::string path;  ///< the file itself, every symbolic link on the way followed
  std::string dir;   ///< its directory, "." for a bare name
  std::string name;  ///< its name within `dir`
  Found found = Found::nothing;
  /// In place where the directory does not let this user put a new file in the target's place
  /// (no new file may be made there, a sticky directory protects the file, or something is
  /// mounted on the name), and for anything that is not a record.
  Way way = Way::replace;
  bool empty = false;  ///< a record of no bytes
  /// When a record was last written, in seconds since 1970-01-01 00:00 UTC, where the system tells.
  std::optional<std::int64_t> modified;
  /// The folder lets new names in but none out (chattr +a): only a file made without a name of
  /// its own can be linked in there, and nothing can be replaced.
  bool folder_append_only = false;
  /// One of this program's own open descriptors, named as the file (/dev/stdout, /dev/fd/3):
  /// written through that descriptor, or -1.
  int descriptor = -1;
  // What the replacement keeps of an existing file (POSIX only).
  unsigned mode = 0;
  long long owner = -1;
  long long group = -1;

  bool exists() const { return found != Found::nothing; }
  /// Read by another program as it is written, which may be never: written without holding
  /// back the signals that would end the run.
  bool stream() const { return found == Found::fifo || found == Found::device; }
};

/// Follows `path` to the file it stands for and checks that this user may write that file.
Target find_target(const std::string& path, std::error_code& error);

/// The file the new content is written to, discarded on destruction unless it was put in place:
/// a rehearsal of the save ends by simply letting it go.
class WrittenFile {
 public:
  WrittenFile() = default;
  ~WrittenFile();
  WrittenFile(const WrittenFile&) = delete;
  WrittenFile& operator=(const WrittenFile&) = delete;

  int fd = -1;
  /// The target's directory, which every name below is relative to (POSIX only).
  int dir_fd = -1;
  /// The name of a temporary file that has one and must go if the save fails.
  std::string temporary_name;
  /// Created without a name: it vanishes by itself unless it is linked in.
  bool unnamed = false;
  /// Linked in by its descriptor itself, where /proc is not there to name it (POSIX only).
  bool linked_by_descriptor = false;
  /// The target itself, opened: there is nothing to put in place.
  bool in_place = false;
  /// Written through one of the program's own descriptors (/dev/stdout >> log.txt), which other
  /// writes of the run may reach first: the dialogue itself, where it is the standard output.
  bool shared = false;
};

/// Creates a new private file in the target's directory, unnamed where the system can, for
/// writing in text mode.
std::error_code create_beside(const Target& target, WrittenFile& file);

/// Opens the target itself for writing, as it is: a regular file is cut to its new length only
/// once the new content is written.
std::error_code open_in_place(const Target& target, WrittenFile& file);

/// Holds a regular file opened in place against other runs writing it at the same moment, waiting
/// a while for one that holds it (POSIX; Windows opens it unshared).
std::error_code hold_in_place(const WrittenFile& file);

/// Makes sure the file system has room for `size` bytes of the new file before anything of the
/// earlier one is overwritten. Where it cannot reserve space, a new file is filled to that size
/// instead; a file written in place then goes ahead as it is.
std::error_code reserve(WrittenFile& file, std::uint64_t size);

/// Makes sure the folder's file system can hold the target's name, without ever making that name:
/// hidden names that hold all of it (and one as long as it) are made exclusively and removed.
std::error_code try_name(const Target& target, const WrittenFile& file);

/// Meets the lock of the target's name as the save would, where one is there: a lock that a run
/// which died left is taken away, one held by a live save waited for (Linux; Windows keeps two
/// saves apart without one).
std::error_code meet_name_lock(const Target& target, const WrittenFile& file);

/// Ends a regular file written in place where its new content ends.
std::error_code cut_after_content(const Target& target, const WrittenFile& file);

/// Writes all of `size` bytes or fails.
std::error_code write_all(int fd, const char* data, std::size_t size);

/// Gives the new file the permission bits, group and owner of the file it replaces, and on Linux
/// its access control list and its user and security attributes, as far as the file system can
/// store them and this user may set them.
std::error_code copy_attributes(const Target& target, const WrittenFile& file);

/// Flushes the file's content to stable storage.
std::error_code sync(const WrittenFile& file);

/// Puts the new file in the target's place in one step: the target is either the earlier file or
/// the new one, never a mix. With `Existing::keep`, a record that appeared at the target
/// meanwhile stays, and the save fails.
std::error_code put_in_place(const Target& target, WrittenFile& file, Existing existing);

/// Makes the new name in the directory durable, where the platform needs that, and closes the
/// file. Once the file is in place the save has succeeded: a directory that cannot be synced
/// is synced another way, and nothing here is a failure.
void sync_directory(WrittenFile& file);

/// For the length of a save, holds back the signals that would stop the program half-way
/// (interrupt, quit, hang-up, termination) and makes a file-size limit fail the write instead of
/// killing the program. Held-back signals take their effect when the save is over.
class SignalHold {
 public:
  SignalHold();
  ~SignalHold();
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

 private:
#ifndef _WIN32
  sigset_t mask_before_{};
  struct sigaction file_size_before_ {};
#endif
};

}  // namespace vesk42::file_system
