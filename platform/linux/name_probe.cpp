// Trying on Linux that a folder's file system can hold a target's name, without ever making it.
#include <climits>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_list.hpp"
#include "platform/internal/save_steps.hpp"
#include "platform/linux/calls.hpp"
#include "platform/linux/descriptor.hpp"
#include "platform/linux/error_classes.hpp"
#include "platform/save_names.hpp"
#include "text/utf8.hpp"

namespace vesk42::file_system {
namespace {

// The longest name a folder entry may have, in bytes.
constexpr std::size_t kNameMax = NAME_MAX;

// "." and random letters, then "." and the target's name, which is cut at its front (between
// characters, after "_" that keep it as long as the name) where the whole would be longer than a
// name may be. Its last letter or digit is changed, so that no reader ever takes the probe for a
// record (*.txt); a name that ends in something else keeps its ending, which file systems judge.
std::string hidden_probe_name(const Target& target) {
  const std::string letters = random_letters();
  std::string name = probe_ending(target.name);
  if (2 + letters.size() + name.size() <= kNameMax) {
    return "." + letters + "." + name;
  }
  std::size_t from = 2 + letters.size();
  while (from < name.size() && continues_a_character(name[from])) {
    ++from;
  }
  std::string probe = "." + letters + name.substr(from);
  probe.insert(1 + letters.size(), name.size() - probe.size(), '_');  // as long as the name
  return probe;
}

}  // namespace

// Why a name that holds the target's could not be made in the folder `dir_fd`, which is there.
// File systems that cannot hold a name say so in their own ways (exFAT "no such file", FAT
// "operation not permitted", others "invalid argument"): where a plain name of letters can be
// made there instead, the name is what the file system refuses.
std::error_code creation_error(int dir_fd) {
  const std::error_code error = last_error();
  if (!name_not_possible(errno)) {
    return error;
  }
  const std::string plain = "." + random_letters();
  Descriptor made(::openat(dir_fd, plain.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           S_IRUSR | S_IWUSR));
  if (!made.valid()) {
    return error;
  }
  made.reset();  // closed first, as a share removes no open file
  retried_while_held([&] { return ::unlinkat(dir_fd, plain.c_str(), 0); });
  return SaveError::unfit_name;
}

std::error_code try_name(const Target& target, const WrittenFile& file) {
  // The hidden name of the new file holds the target's name from its start; this one holds it to
  // its end, whole where it fits, else at the target's own length. Between them every character
  // of the name, its ending and its length are tried; the name itself is never made, so that no
  // other run, table or folder watcher ever sees it before the record.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const std::string name = hidden_probe_name(target);
    Descriptor probe(::openat(file.dir_fd, name.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR));
    if (!probe.valid() && errno == EEXIST) {
      continue;
    }
    if (!probe.valid()) {
      return creation_error(file.dir_fd);
    }
    // Closed before it is removed: a share (SMB) refuses to remove a file that is open
    // ("Device or resource busy"), and would keep the probe.
    probe.reset();
    return retried_while_held([&] { return ::unlinkat(file.dir_fd, name.c_str(), 0); }) == 0
               ? std::error_code{}
               : last_error();
  }
  return error_of(EEXIST);
}

}  // namespace vesk42::file_system
