// Why a save failed, in words a research assistant understands without the manual.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace vesk42 {

/// Who named the file a save goes to.
enum class NamedBy { program, operator_ };

/// The line that tells why `file` cannot be saved, without the program's name: a missing folder
/// named as missing, a folder given by -o named as a folder with what to do, any other reason as
/// the system words it.
std::string save_failure(std::string_view file, std::error_code error, NamedBy named_by);

/// The line that tells why no record can be numbered in `folder` (--into), without the
/// program's name: a missing folder, or a file where a folder was asked for, named as such.
std::string numbering_failure(std::string_view folder, std::error_code error);

}  // namespace vesk42
