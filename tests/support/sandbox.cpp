// A Landlock sandbox for the program under test, set with the kernel's calls directly.
#include "support/sandbox.hpp"

#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vesk42::testing {
namespace {

// The file-system rights of Landlock's first version, which every later one handles as well.
constexpr __u64 kRead =
    LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;
constexpr __u64 kRemove = LANDLOCK_ACCESS_FS_REMOVE_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE;
// Landlock restricts just the rights a ruleset declares as handled, so a right left out of this
// set would stay allowed everywhere, and a rule may grant nothing outside it.
constexpr __u64 kAll =
    kRead | kRemove | LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_MAKE_CHAR |
    LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG | LANDLOCK_ACCESS_FS_MAKE_SOCK |
    LANDLOCK_ACCESS_FS_MAKE_FIFO | LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;

bool allow(int ruleset, const char* path, __u64 rights) {
  landlock_path_beneath_attr rule{};
  rule.allowed_access = rights;
  // O_PATH gives a mere reference to the folder, which is enough to name the tree. The rule needs
  // it only while it is added.
  rule.parent_fd = ::open(path, O_PATH | O_CLOEXEC);
  const bool added = rule.parent_fd >= 0 && ::syscall(SYS_landlock_add_rule, ruleset,
                                                      LANDLOCK_RULE_PATH_BENEATH, &rule, 0) == 0;
  if (rule.parent_fd >= 0) {
    ::close(rule.parent_fd);
  }
  return added;
}

}  // namespace

bool landlock_available() {
  // With this flag the call returns the interface version, not a descriptor, and -1 where Landlock
  // is absent or turned off.
  return ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION) >= 1;
}

void forbid_removing_under(const std::filesystem::path& folder) {
  landlock_ruleset_attr handled{};
  handled.handled_access_fs = kAll;
  const auto ruleset =
      static_cast<int>(::syscall(SYS_landlock_create_ruleset, &handled, sizeof handled, 0));
  // Rights from nested rules add up, so neither the one for "/" nor the one for the folder may
  // include removal. Without no_new_privs the kernel refuses the restriction to an unprivileged
  // process. The restriction outlasts exec, which is how it reaches the program.
  if (ruleset < 0 || !allow(ruleset, "/", kRead) ||
      !allow(ruleset, folder.c_str(), kAll & ~kRemove) ||
      ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      ::syscall(SYS_landlock_restrict_self, ruleset, 0) != 0) {
    ::_exit(125);
  }
  ::close(ruleset);
}

}  // namespace vesk42::testing
