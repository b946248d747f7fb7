// Small helpers shared by the Linux file operations: whether a name may be renamed away, the
// name /proc gives a descriptor, the hidden name a new file takes beside its target, and a call
// tried again while a share still holds a file.
#pragma once

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <system_error>

#include "platform/internal/error_of.hpp"
#include "platform/internal/patience.hpp"
#include "platform/internal/save_steps.hpp"
#include "platform/linux/error_classes.hpp"

namespace vesk42::file_system {

/// Runs `call` (a call that answers 0 or -1 with errno) again while it fails with EBUSY (or
/// `also`), as long as the platform waits for a file to be let go: a share renames or removes no
/// file that it, or another computer, still holds open, and answers "Device or resource busy"
/// (or "File exists" for a rename over it) until then.
template <typename Call>
int retried_while_held(const Call& call, int also = EBUSY) {
  return persist(Wait::let_go, call,
                 [&](int answer) { return answer != 0 && (errno == EBUSY || errno == also); });
}

/// Why `name` in the folder `dir_fd` could not be renamed away, asked without changing anything:
/// a rename onto itself, which a sandbox that lets files be made but not removed (Landlock)
/// refuses, as it would the save's own rename, and which otherwise leaves the folder as it is,
/// unseen by its watchers. A name gone meanwhile is no answer.
inline std::error_code removal_refused(int dir_fd, const char* name) {
  return ::renameat(dir_fd, name, dir_fd, name) == 0 || absent(errno) ? std::error_code{}
                                                                      : last_error();
}

/// The name /proc gives an open descriptor of this program.
inline std::string proc_path(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

/// Why a name that holds the target's could not be made in the folder `dir_fd`, which is there,
/// from errno as the creation left it: the file system's refusal of the name (SaveError::
/// unfit_name) where a plain name can be made there instead, else the error itself.
std::error_code creation_error(int dir_fd);

/// Twelve letters nobody can guess, from one call to the kernel's random source.
std::string random_letters();

/// A hidden name beside the target, within its folder, that nobody can guess: "." and the
/// target's name, cut short (at a character's start) where a long name would not leave room,
/// then "." and 12 random letters.
std::string hidden_name(const Target& target);

}  // namespace vesk42::file_system
