// What a replaced file keeps beyond its mode and owner on Linux: its access control list and its
// user and security attributes, copied with the kernel's own extended-attribute calls, so that a
// run whose file has none of them loads and costs nothing for them.
#include "platform/linux/access_control.hpp"

#include <cerrno>
#include <fcntl.h>
#include <fnmatch.h>
#include <optional>
#include <string_view>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/internal/error_of.hpp"
#include "platform/internal/save_steps.hpp"
#include "platform/linux/descriptor.hpp"
#include "platform/linux/error_classes.hpp"

namespace vesk42::file_system {
namespace {

/// The access ACL as the kernel stores it. The kernel keeps it only where it says more than the
/// mode, and sets it back exactly.
constexpr const char* kAclName = "system.posix_acl_access";

/// The system's list of attributes that a copy leaves alone: data only the kernel writes, caches
/// of other programs, and the permissions, which are copied on their own.
constexpr const char* kSystemList = "/etc/xattr.conf";

/// Reads a value whose size may change between asking for it and reading it: `get` is called
/// as the attribute calls are, with no buffer for the size. False, with errno, on failure.
template <typename Get>
bool read_value(const Get& get, std::string& value) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    const ssize_t size = get(nullptr, 0);
    if (size < 0) {
      return false;
    }
    value.resize(static_cast<std::size_t>(size));
    const ssize_t got = get(value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) {
      return false;
    }
  }
  return false;  // errno is ERANGE: it kept growing
}

std::error_code copy_acl(const std::string& from, int to) {
  // By name: an ACL may be read without any right to the file itself.
  std::string acl;
  if (!read_value([&](char* data,
                      std::size_t size) { return ::lgetxattr(from.c_str(), kAclName, data, size); },
                  acl)) {
    return errno == ENODATA || unsupported(errno) ? std::error_code{} : error_of(errno);
  }
  if (::fsetxattr(to, kAclName, acl.data(), acl.size(), 0) != 0 && !unsupported(errno)) {
    return error_of(errno);
  }
  return {};
}

/// True where the system's list names `name`, with either of its actions ("skip" or
/// "permissions"), as `pattern action` lines with shell wildcards and # comments.
bool listed_to_leave(std::string_view name, std::string_view list) {
  const std::string wanted(name);
  while (!list.empty()) {
    const auto end = list.find('\n');
    std::string_view line = list.substr(0, end);
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    line = line.substr(0, line.find('#'));
    constexpr std::string_view kBlank = " \t\r";
    const auto pattern_start = line.find_first_not_of(kBlank);
    if (pattern_start == std::string_view::npos) {
      continue;
    }
    const auto pattern_end = line.find_first_of(kBlank, pattern_start);
    const std::string pattern(line.substr(pattern_start, pattern_end - pattern_start));
    const auto action_start = line.find_first_not_of(kBlank, pattern_end);
    const std::string_view action =
        action_start == std::string_view::npos
            ? std::string_view()
            : line.substr(action_start, line.find_first_of(kBlank, action_start) - action_start);
    if ((action == "skip" || action == "permissions") &&
        ::fnmatch(pattern.c_str(), wanted.c_str(), 0) == 0) {
      return true;
    }
  }
  return false;
}

// The attributes a user may own on a file: the user's own and, where the system allows it, the
// security ones. The first failure that is not a mere "not kept here" (or "not yours to set",
// for a security attribute) is the copy's reason to fail; the others are still tried.
std::error_code copy_listed(int source, int to) {
  // Where a file system keeps neither kind, it is not asked for the list: an SMB share through
  // smbnetfs answers a listing with an I/O error, and then every call with one for seconds.
  const auto keeps = [&](const char* kind) {
    return ::fgetxattr(source, kind, nullptr, 0) >= 0 || !unsupported(errno);
  };
  if (!keeps("user.vesk42") && !keeps("security.vesk42")) {
    return {};
  }
  std::string names;
  if (!read_value([&](char* data, std::size_t size) { return ::flistxattr(source, data, size); },
                  names)) {
    return unsupported(errno) ? std::error_code{} : error_of(errno);
  }
  std::optional<std::string> list;  // read only for a file that has such attributes
  int first = 0;
  for (std::size_t at = 0; at < names.size();) {
    // Each name ends with a NUL in the list, so it can be handed to the kernel where it stands.
    const std::string_view name(names.c_str() + at);
    at += name.size() + 1;
    const bool security = name.starts_with("security.");
    if (!security && !name.starts_with("user.")) {
      continue;
    }
    if (!list) {
      list.emplace();
      static_cast<void>(read_whole_file(kSystemList, *list));  // no list leaves nothing out
    }
    if (listed_to_leave(name, *list)) {
      continue;
    }
    std::string value;
    if (read_value([&](char* data,
                       std::size_t size) { return ::fgetxattr(source, name.data(), data, size); },
                   value) &&
        ::fsetxattr(to, name.data(), value.data(), value.size(), 0) == 0) {
      continue;
    }
    const int code = errno;
    const bool declined = code == ENODATA || unsupported(code) || (not_permitted(code) && security);
    if (first == 0 && !declined) {
      first = code;
    }
  }
  return first != 0 ? error_of(first) : std::error_code{};
}

std::error_code copy_extended_attributes(const std::string& from, int to) {
  const Descriptor source(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!source.valid()) {
    // A file this user may write but not read: its own attributes cannot be read either.
    return errno == EACCES ? std::error_code{} : error_of(errno);
  }
  return copy_listed(source.get(), to);
}

}  // namespace

std::error_code copy_access_control(const std::string& from, int to) {
  if (const std::error_code error = copy_acl(from, to)) {
    return error;
  }
  return copy_extended_attributes(from, to);
}

}  // namespace vesk42::file_system
