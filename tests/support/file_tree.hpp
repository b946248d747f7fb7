// Files, folders and links of given owners and modes, made in a scratch folder as a row of a
// table needs them, and what a whole tree holds, to show that a run changed nothing else.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <sys/types.h>

namespace vesk42::testing {

constexpr uid_t kRunner = 65534;  // "nobody", who runs the program where a row says so
constexpr gid_t kRunnerGroup = 65534;
constexpr uid_t kColleague = 4242;  // another user, who owns some of the files
constexpr gid_t kStaff = 4343;      // a group the runner belongs to where a row says so

struct Ownership {
  uid_t owner;
  gid_t group;
  mode_t mode;
};

/// The owner, group and permission bits of `path` itself (a link's own).
Ownership ownership_of(const std::filesystem::path& path);

/// A file holding `content`, with its folders, owned and moded as given.
void make(const std::filesystem::path& path, const std::string& content, Ownership o);

/// A folder, with the folders above it, owned and moded as given.
void make_dir(const std::filesystem::path& path, Ownership o);

/// A socket's name in the file system, which nobody listens on.
void make_socket(const std::filesystem::path& path);

/// Every file and link under `root`, with what a link points to and a file holds.
std::map<std::string, std::string> snapshot(const std::filesystem::path& root);

}  // namespace vesk42::testing
