// Giving a replacement on Linux the owner, group, mode and access rules of the file it replaces.
#include <sys/stat.h>
#include <unistd.h>

#include "platform/internal/save_steps.hpp"
#include "platform/linux/access_control.hpp"
#include "platform/linux/calls.hpp"
#include "platform/linux/descriptor.hpp"
#include "platform/linux/error_classes.hpp"

namespace vesk42::file_system {

std::error_code copy_attributes(const Target& target, const WrittenFile& file) {
  if (!target.exists() || file.in_place) {
    return {};
  }
  // A file system that cannot store an owner or a mode, or a user who may not set it, is no
  // reason to lose the save: that part is skipped. Each says so in its own way: EPERM (not this
  // user's to set, or FAT's answer), ENOSYS (many FUSE mounts), ENOTSUP, or EINVAL (a mode or
  // owner it cannot represent).
  const auto skippable = [] {
    return not_permitted(errno) || unsupported(errno) || not_taken(errno);
  };
  if (::fchown(file.fd, static_cast<uid_t>(target.owner), static_cast<gid_t>(target.group)) != 0) {
    if (!skippable()) {
      return last_error();
    }
    // Not the owner, perhaps still the group (a group this user belongs to).
    if (::fchown(file.fd, static_cast<uid_t>(-1), static_cast<gid_t>(target.group)) != 0 &&
        !skippable()) {
      return last_error();
    }
  }
  // Before the mode: with an ACL, the mode's group bits are the ACL's mask, and copied alone
  // they would grant the owning group what the mask allows the named entries.
  if (const std::error_code error = copy_access_control(target.path, file.fd)) {
    // Gone since it was found (another program removed it meanwhile): nothing of it is left
    // to keep.
    if (error != std::errc::no_such_file_or_directory) {
      return error;
    }
  }
  // After the owner: a change of owner clears the set-user-ID and set-group-ID bits.
  if (::fchmod(file.fd, static_cast<mode_t>(target.mode)) != 0 && !skippable()) {
    return last_error();
  }
  return {};
}

}  // namespace vesk42::file_system
