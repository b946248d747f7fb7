// What a replaced file keeps beyond its mode and owner on Linux: its access control list and its
// extended attributes, copied with libacl and libattr.
#include <acl/libacl.h>
#include <attr/error_context.h>
#include <attr/libattr.h>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/acl.h>
#include <unistd.h>

#include "platform/access_control.hpp"

namespace vesk42::file_system {
namespace {

std::error_code error_of(int code) {
  return {code, std::generic_category()};
}

// A file system without ACLs or extended attributes declines them in one of these ways.
bool not_kept_here(int code) {
  return code == ENOTSUP || code == EOPNOTSUPP || code == ENOSYS;
}

// libattr tells its failures through this context; the first that is not a mere "not kept here"
// (or "not yours to set", for a security attribute) is the copy's reason to fail.
struct CopyFailure {
  error_context context{&CopyFailure::note, nullptr, nullptr};
  std::string_view current;  ///< the attribute being copied
  int first = 0;

  static CopyFailure& of(error_context* context) {
    return *reinterpret_cast<CopyFailure*>(context);
  }
  static void note(error_context* context, const char* /*format*/, ...) {
    const int code = errno;
    CopyFailure& self = of(context);
    const bool declined =
        not_kept_here(code) || (code == EPERM && self.current.starts_with("security."));
    if (self.first == 0 && !declined) {
      self.first = code;
    }
  }
};

// The attributes a user may own on a file: the user's own and, where the system allows it, the
// security ones. ACLs are copied on their own; the names the system's list says to leave (data
// only the kernel writes, caches of other programs) are left.
int worth_copying(const char* name, error_context* context) {
  const std::string_view n(name);
  CopyFailure::of(context).current = n;
  const bool copied = (n.starts_with("user.") || n.starts_with("security.")) &&
                      attr_copy_action(name, context) == 0;
  return copied ? 1 : 0;
}

std::error_code copy_acl(const std::string& from, int to) {
  // By name: an ACL may be read without any right to the file itself.
  const std::unique_ptr<void, int (*)(void*)> acl(acl_get_file(from.c_str(), ACL_TYPE_ACCESS),
                                                  acl_free);
  if (!acl) {
    return not_kept_here(errno) ? std::error_code{} : error_of(errno);
  }
  // An ACL of the three classic entries is only the mode, which the mode's copy carries.
  if (acl_equiv_mode(static_cast<acl_t>(acl.get()), nullptr) != 1) {
    return {};
  }
  if (acl_set_fd(to, static_cast<acl_t>(acl.get())) != 0 && !not_kept_here(errno)) {
    return error_of(errno);
  }
  return {};
}

std::error_code copy_extended_attributes(const std::string& from, int to) {
  const int source = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (source < 0) {
    // A file this user may write but not read: its own attributes cannot be read either.
    return errno == EACCES ? std::error_code{} : error_of(errno);
  }
  CopyFailure failure;
  attr_copy_fd(from.c_str(), source, "the new file", to, worth_copying, &failure.context);
  ::close(source);
  return failure.first != 0 ? error_of(failure.first) : std::error_code{};
}

}  // namespace

std::error_code copy_access_control(const std::string& from, int to) {
  if (const std::error_code error = copy_acl(from, to)) {
    return error;
  }
  return copy_extended_attributes(from, to);
}

}  // namespace vesk42::file_system
