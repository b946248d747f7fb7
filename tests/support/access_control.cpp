// POSIX ACLs read and set through libacl, for the tests.
#include "support/access_control.hpp"

#include <acl/libacl.h>

namespace vesk42::testing {

std::string acl_of(const std::filesystem::path& path) {
  acl_t acl = acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
  if (acl == nullptr) {
    // A failed read ends here as empty text, the same result as a failed conversion below.
    return "";
  }
  char* text = acl_to_any_text(acl, nullptr, '\n', 0);
  // Copied before the frees: libacl allocated the text, and acl_free releases it.
  std::string listed = text != nullptr ? text : "";
  acl_free(text);
  acl_free(acl);
  return listed;
}

bool set_acl(const std::filesystem::path& path, const char* text, acl_type_t type) {
  acl_t acl = acl_from_text(text);
  if (acl == nullptr) {
    return false;
  }
  // The outcome is kept so that the ACL is freed either way.
  const bool set = acl_set_file(path.c_str(), type, acl) == 0;
  acl_free(acl);
  return set;
}

}  // namespace vesk42::testing
