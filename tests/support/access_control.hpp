// POSIX ACLs for tests that check who may read a saved file (Linux, libacl).
#pragma once

#include <filesystem>
#include <string>
#include <sys/acl.h>

namespace vesk42::testing {

/// The access ACL of `path`, one entry per line as getfacl lists them; "" where it has none.
std::string acl_of(const std::filesystem::path& path);

/// Sets an ACL given as text (`u::rw-,u:4242:r--,...`); false where the file system keeps none.
bool set_acl(const std::filesystem::path& path, const char* text,
             acl_type_t type = ACL_TYPE_ACCESS);

}  // namespace vesk42::testing
