// Putting a save's new file in the target's place on Linux, in one step that never replaces a
// record unasked, and making the new name durable.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/internal/save_steps.hpp"
#include "platform/linux/calls.hpp"
#include "platform/linux/descriptor.hpp"
#include "platform/linux/error_classes.hpp"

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
  if (::renameat(file.dir_fd, file.temporary_name.c_str(), file.dir_fd, target.name.c_str()) != 0) {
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
// only this run may then rename over.
std::error_code rename_without_replacing(const Target& target, WrittenFile& file) {
  const char* from = file.temporary_name.c_str();
  const char* to = target.name.c_str();
  if (::renameat2(file.dir_fd, from, file.dir_fd, to, RENAME_NOREPLACE) == 0) {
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
    // The record has its name; the hidden one goes, or is left to the destructor to try again.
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
  const Descriptor claim(::openat(
      file.dir_fd, to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
  if (!claim.valid()) {
    return errno == EEXIST ? SaveError::already_exists : last_error();
  }
  if (::renameat(file.dir_fd, from, file.dir_fd, to) != 0) {
    const std::error_code error = last_error();
    // The empty claim goes, while it is still this run's: no run that keeps records takes an
    // empty file over, but one given --replace may have saved there meanwhile.
    struct stat made {};
    struct stat named {};
    if (::fstat(claim.get(), &made) == 0 &&
        ::fstatat(file.dir_fd, to, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        made.st_dev == named.st_dev && made.st_ino == named.st_ino) {
      ::unlinkat(file.dir_fd, to, 0);
    }
    return error;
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
  if (existing == Existing::keep) {
    return rename_without_replacing(target, file);
  }
  // The usual file takes its name over whatever another run put there meanwhile.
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
