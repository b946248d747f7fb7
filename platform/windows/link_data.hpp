// A symbolic link's own data, which Windows gives even where the file the link names is gone.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vesk42::file_system {

/// What a symbolic link names, as its data holds it.
struct LinkText {
  std::string path;  ///< UTF-8; a whole path in the \\?\ form, or one relative to the link
  bool relative = false;
};

/// The path in the reparse data of a symbolic link (FSCTL_GET_REPARSE_POINT's answer): the name
/// the system follows, "\??\" made "\\?\". Nothing for data of any other kind (a junction, a
/// cloud file's stand-in) or data whose parts do not lie within it.
std::optional<LinkText> symbolic_link_text(std::string_view data);

}  // namespace vesk42::file_system
