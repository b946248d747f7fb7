// The access control list and extended attributes that replacing a file carries over (Linux).
#pragma once

#include <string>
#include <system_error>

namespace vesk42::file_system {

/// Gives the file open as `to` the access ACL and the user and security attributes of the file
/// at `from`. What the file system cannot store, or this user may not set on a security
/// attribute, is skipped; any other failure is returned.
std::error_code copy_access_control(const std::string& from, int to);

}  // namespace vesk42::file_system
