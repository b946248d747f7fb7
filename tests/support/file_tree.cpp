// Trees of files for the tests that save into them, and their snapshots.
#include "support/file_tree.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "support/scratch_dir.hpp"

namespace vesk42::testing {

namespace fs = std::filesystem;

Ownership ownership_of(const fs::path& path) {
  struct stat status {};
  // lstat reports a symbolic link's own owner and mode, not its target's.
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  // The mask drops the file type and keeps the set-ID and sticky bits: 0100640 becomes 0640.
  return {status.st_uid, status.st_gid, status.st_mode & 07777};
}

void make(const fs::path& path, const std::string& content, Ownership o) {
  fs::create_directories(path.parent_path());
  write_file(path, content);
  // Owner before mode, since chown can clear the set-user-ID and set-group-ID bits that chmod then
  // sets.
  EXPECT_EQ(::chown(path.c_str(), o.owner, o.group), 0) << path;
  EXPECT_EQ(::chmod(path.c_str(), o.mode), 0) << path;
}

void make_dir(const fs::path& path, Ownership o) {
  // Missing parents are created too, but only the last directory gets the owner and mode of `o`.
  fs::create_directories(path);
  EXPECT_EQ(::chown(path.c_str(), o.owner, o.group), 0) << path;
  EXPECT_EQ(::chmod(path.c_str(), o.mode), 0) << path;
}

void make_socket(const fs::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string name = path.string();
  // Strictly less, because copy() adds no terminator: the zeroed address must keep one byte after
  // the name.
  ASSERT_LT(name.size(), sizeof(address.sun_path)) << path;
  name.copy(address.sun_path, name.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  // The name stays when the socket is closed: a socket file nobody listens on.
  EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0) << path;
  ::close(fd);
}

std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = entry.path().lexically_relative(root).string();
    // Links are tested first, as the later checks follow them: a link to a regular file would
    // otherwise be recorded with its target's content. The walk does not descend into linked
    // directories either.
    if (entry.is_symlink()) {
      found[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_character_file()) {
      found[name] = "(device)";
    } else if (entry.is_fifo()) {
      found[name] = "(fifo)";
    } else if (entry.is_socket()) {
      found[name] = "(socket)";
    } else if (entry.is_regular_file()) {
      found[name] = read_file(entry.path());
    } else {
      found[name] = "(directory)";
    }
  }
  return found;
}

}  // namespace vesk42::testing
