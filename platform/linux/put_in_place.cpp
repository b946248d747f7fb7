// Putting a save's new file in the target's place on Linux, in one step that never replaces a
// record unasked, and making the new name durable.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/internal/save_steps.hpp"
#include "platform/linux/calls.hpp"
#include "platform/linux/descriptor.hpp"
#include "platform/linux/error_classes.hpp"
#include "platform/linux/name_lock.hpp"

namespace vesk42::file_system {
namespace {

/// Gives the unnamed file the name `name` in its folder.
int link_unnamed_as(const WrittenFile& file, const std::string& name) {
  if (file.linked_by_descriptor) {
    return ::linkat(file.fd, "", file.dir_fd, name.c_str(), AT_EMPTY_PATH);
  }
  return ::linkat(AT_FDCWD, proc_path(file.fd).c_str(), file.dir_fd, name.c_str(),
                  AT_SYMLINK_FOLLOW);
}

// Renames the named new file over the target, whatever holds its name now: only a save that may
// replace what it finds comes here.
std::error_code rename_over(const Target& target, WrittenFile& file) {
  if (retried_while_held(
          [&] {
            return ::renameat(file.dir_fd, file.temporary_name.c_str(), file.dir_fd,
                              target.name.c_str());
          },
          EEXIST) != 0) {
    return last_error();
  }
  file.temporary_name.clear();
  return {};
}

// Whether a hard link failed because the file system keeps none, however it says so; EMLINK, a
// file that may have no more links, is as good as none.
bool no_links(int code) {
  return unsupported(code) || not_taken(code) || not_permitted(code) || code == EMLINK;
}

// Moves the named new file to the target's name without replacing a record that appeared there
// meanwhile, by the first of these the file system has: a rename that refuses to replace, a hard
// link (which fails where the name is taken), or a claim on the name made exclusively, which
// only this run may then rename over. The claim is made holding the name's lock, so that two
// computers saving into one share through mounts of their own, where an exclusive creation is
// not exclusive between them, claim the name one after the other.
std::error_code rename_without_replacing(const Target& target, WrittenFile& file) {
  const char* from = file.temporary_name.c_str();
  const char* to = target.name.c_str();
  if (retried_while_held(
          [&] { return ::renameat2(file.dir_fd, from, file.dir_fd, to, RENAME_NOREPLACE); }) == 0) {
    file.temporary_name.clear();
    return {};
  }
  if (errno == EEXIST) {
    return SaveError::already_exists;
  }
  if (!not_taken(errno) && !unsupported(errno)) {
    return last_error();
  }
  if (::linkat(file.dir_fd, from, file.dir_fd, to, 0) == 0) {
    // The record has its name; the hidden one goes, or is left to the destructor to try again
    // (a share removes no open file).
    if (::unlinkat(file.dir_fd, from, 0) == 0) {
      file.temporary_name.clear();
    }
    return {};
  }
  if (errno == EEXIST) {
    return SaveError::already_exists;
  }
  if (!no_links(errno)) {
    return last_error();
  }
  const NameLock lock(target, file);
  if (lock.error()) {
    return lock.error();
  }
  // Asked of the server, while no other run may claim the name: a share's exclusive creation is
  // not always exclusive, and would take a record there for a claim of its own.
  struct stat there {};
  if (::fstatat(file.dir_fd, to, &there, AT_SYMLINK_NOFOLLOW) == 0) {
    return SaveError::already_exists;
  }
  if (!absent(errno)) {
    return last_error();
  }
  struct stat made {};
  {
    const Descriptor claim(::openat(
        file.dir_fd, to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (!claim.valid()) {
      return errno == EEXIST ? SaveError::already_exists : last_error();
    }
    if (::fstat(claim.get(), &made) != 0) {
      made = {};
    }
  }  // closed before the rename: a share renames nothing over a file that is open
  // A share renames over no file that another computer holds open, and says "File exists": the
  // claim is this run's, under the lock, so that is all the answer can mean here.
  if (retried_while_held([&] { return ::renameat(file.dir_fd, from, file.dir_fd, to); }, EEXIST) !=
      0) {
    const std::error_code error = last_error();
    // The empty claim goes, while it is still this run's: no run that keeps records takes an
    // empty file over, but one given --replace may have saved there meanwhile.
    struct stat named {};
    const bool named_now = ::fstatat(file.dir_fd, to, &named, AT_SYMLINK_NOFOLLOW) == 0;
    if (made.st_ino != 0 && named_now && made.st_dev == named.st_dev &&
        made.st_ino == named.st_ino && named.st_size == 0) {
      retried_while_held([&] { return ::unlinkat(file.dir_fd, to, 0); });
      return error;
    }
    // Not this run's claim any longer: a record took the name, whichever step met it.
    return named_now && named.st_size > 0 ? SaveError::already_exists : error;
  }
  file.temporary_name.clear();
  return {};
}

// Gives the unnamed file the target's name where there is no file yet, else a hidden one that
// the rename then moves over the target. Only between the two does a name exist to leave behind.
// A save that keeps what it finds never renames: the link fails where the name is taken.
std::error_code link_unnamed(const Target& target, WrittenFile& file, Existing existing) {
  if (!target.exists() || existing == Existing::keep) {
    if (link_unnamed_as(file, target.name) == 0) {
      return {};
    }
    if (errno == EEXIST && existing == Existing::keep) {
      return SaveError::already_exists;
    }
    if (errno != EEXIST) {
      return last_error();
    }
    // A file appeared meanwhile: replaced like any other.
  }
  if (target.folder_append_only) {
    return error_of(EPERM);  // neither the file there nor a hidden name could go again
  }
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string name = hidden_name(target);
    if (link_unnamed_as(file, name) == 0) {
      file.temporary_name = std::move(name);
      return rename_over(target, file);
    }
    if (errno != EEXIST) {
      return last_error();
    }
  }
  return error_of(EEXIST);
}

}  // namespace

std::error_code put_in_place(const Target& target, WrittenFile& file, Existing existing) {
  if (file.in_place) {
    return {};
  }
  if (file.unnamed) {
    return link_unnamed(target, file, existing);
  }
  // Its content is durable: the new file is closed before its name is moved, as a share (SMB)
  // renames and removes no file that is open ("Device or resource busy").
  if (file.fd >= 0) {
    ::close(file.fd);
    file.fd = -1;
  }
  if (existing == Existing::keep) {
    return rename_without_replacing(target, file);
  }
  // The usual file takes its name over whatever another run put there meanwhile; under the
  // name's lock, so that a run that keeps records, claiming the name where its file system has
  // no rename that refuses to replace, never has the name taken between its look and its claim.
  const NameLock lock(target, file);
  if (lock.error()) {
    return lock.error();
  }
  return rename_over(target, file);
}

void sync_directory(WrittenFile& file) {
  if (!file.in_place && file.dir_fd >= 0) {
    const Descriptor dir(::openat(file.dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) {
      ::fsync(dir.get());
    } else if (file.fd >= 0) {
      // A folder this user may write but not read (a drop box): its whole file system instead.
      ::syncfs(file.fd);
    }
  }
  if (file.fd >= 0) {
    ::close(file.fd);
    file.fd = -1;
  }
}

}  // namespace vesk42::file_system
