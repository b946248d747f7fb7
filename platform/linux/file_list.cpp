// The files a name stands for on Linux: a folder's, or itself; the shells there expand wildcards
// themselves.
#include "platform/file_list.hpp"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.hpp"
#include "platform/internal/error_of.hpp"
#include "platform/internal/one_try.hpp"
#include "platform/save_names.hpp"
#include "text/path.hpp"

namespace vesk42::file_system {

std::error_code files_named_by_once(const std::string& argument,
                                    const std::function<bool(std::string_view)>& wanted,
                                    Listing& listing) {
  listing = Listing{};
  struct stat status {};
  // The shell has expanded any wildcard before the program starts: what is left is a name.
  if (::stat(argument.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    listing.files.add(argument);
    return {};
  }
  listing.folder = true;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(argument.c_str()), ::closedir);
  if (!dir) {
    return last_error();
  }
  listing.files = NameList(joined_path(argument, "", kSeparators, kSeparator));
  std::vector<std::string> unfinished;
  std::vector<std::string> left_out;
  std::vector<std::string> hidden_folders;
  errno = 0;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name(entry->d_name);
    // A hidden file is nobody's result, whatever it is named (._p1.txt, what a Mac leaves
    // beside p1.txt), but for what a save leaves, which is told; and a folder is never entered.
    // Neither is looked at more closely: a share (SMB through smbnetfs) drops its connection
    // when asked about a folder that another computer is taking away at that moment.
    const bool left = left_by_a_save(name).has_value();
    // A hidden folder is a run's claim on a number or a save's lock on a name (or nobody's): told
    // by its name alone, never entered nor asked about.
    if (entry->d_type == DT_DIR) {
      if (name.starts_with('.') && name != "." && name != "..") {
        hidden_folders.emplace_back(name);
      }
      errno = 0;
      continue;
    }
    if (!left && passed_over_in_silence(name)) {
      errno = 0;
      continue;
    }
    // A link is taken for what it leads to, as reading it would.
    struct stat found {};
    if (::fstatat(::dirfd(dir.get()), entry->d_name, &found, 0) == 0 && S_ISREG(found.st_mode)) {
      if (left) {
        unfinished.emplace_back(name);
      } else if (wanted(name)) {
        listing.files.add(name);
      } else {
        left_out.emplace_back(name);
      }
    }
    errno = 0;
  }
  if (errno != 0) {
    return last_error();
  }
  listing.files.sort(in_name_order);
  std::ranges::sort(left_out, in_name_order);
  std::ranges::sort(unfinished, in_name_order);
  std::ranges::sort(hidden_folders, in_name_order);
  const auto in_folder = [&](const std::string& name) {
    return joined_path(argument, name, kSeparators, kSeparator);
  };
  std::ranges::transform(unfinished, std::back_inserter(listing.unfinished), in_folder);
  std::ranges::transform(left_out, std::back_inserter(listing.left_out), in_folder);
  std::ranges::transform(hidden_folders, std::back_inserter(listing.hidden_folders), in_folder);
  return {};
}

}  // namespace vesk42::file_system
