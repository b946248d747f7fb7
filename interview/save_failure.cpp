// The words for a failed save: the system's own, except where they leave the reader guessing.
#include "interview/save_failure.hpp"

#include "diagnostics/shown_name.hpp"
#include "platform/files.hpp"
#include "text/path.hpp"

namespace vesk42 {

std::string save_failure(std::string_view file, std::error_code error, NamedBy named_by) {
  const std::string shown = shown_name(file);
  const std::string_view folder_given = folder_part(file, file_system::kSeparators);
  // "No such file or directory" does not say which is missing: a name with a folder part whose
  // save finds nothing there lacks the folder.
  if (error == std::errc::no_such_file_or_directory && folder_given.size() > 1) {
    return "cannot save " + shown + ": the folder " +
           shown_name(folder_given.substr(0, folder_given.size() - 1)) + " does not exist";
  }
  if (error == std::errc::is_a_directory && named_by == NamedBy::operator_) {
    const std::string folder(file.substr(0, file.find_last_not_of(file_system::kSeparators) + 1));
    return "cannot save " + shown + ": it is a folder; give -o the name of a file in it, such as " +
           shown_name(folder + file_system::kSeparator + "p017.txt");
  }
  return "cannot save " + shown + ": " + error.message();
}

std::string numbering_failure(std::string_view folder, std::error_code error) {
  const std::string start = "cannot save into " + shown_name(folder) + ": ";
  if (error == std::errc::no_such_file_or_directory) {
    return start + "the folder does not exist";
  }
  if (error == std::errc::not_a_directory) {
    return start + "it is not a folder";
  }
  return start + error.message();
}

}  // namespace vesk42
