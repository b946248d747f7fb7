// Claims on Linux: a private folder made with mkdir, which fails where any entry has the name.
#include "platform/claim.hpp"

#include <cerrno>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/internal/error_of.hpp"
#include "platform/internal/patience.hpp"
#include "platform/linux/calls.hpp"
#include "text/path.hpp"

namespace vesk42::file_system {
namespace {

std::string in_folder(const std::string& folder, const std::string& name) {
  return joined_path(folder, name, "/", '/');
}

}  // namespace

static std::error_code make_claim_once(const std::string& folder, const std::string& name) {
  if (::mkdir(in_folder(folder, name).c_str(), S_IRWXU) != 0) {
    return last_error();
  }
  return {};
}

void drop_claim(const std::string& folder, const std::string& name) {
  // Asked again while a share is reconnecting: a claim left behind costs its number.
  const std::string path = in_folder(folder, name);
  retried_while_held([&] { return ::rmdir(path.c_str()); }, EIO);
}

static std::error_code names_in_once(const std::string& folder, std::vector<std::string>& names) {
  names.clear();
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()),
                                                ::closedir);
  if (!dir) {
    return last_error();
  }
  errno = 0;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name(entry->d_name);
    if (name != "." && name != "..") {
      names.emplace_back(name);
    }
    errno = 0;
  }
  return errno == 0 ? std::error_code{} : last_error();
}

// A share that dropped its connection a moment answers an I/O error: asked again.
std::error_code make_claim(const std::string& folder, const std::string& name) {
  return while_reconnecting([&] { return make_claim_once(folder, name); });
}

std::error_code names_in(const std::string& folder, std::vector<std::string>& names) {
  return while_reconnecting([&] { return names_in_once(folder, names); });
}

}  // namespace vesk42::file_system
