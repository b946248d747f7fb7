// Keeping a record whose save failed: the rescue folder, a name of its own there, and the words.
#include "interview/rescue_copy.hpp"

#include <algorithm>
#include <vector>

#include "diagnostics/shown_name.hpp"
#include "interview/result_file.hpp"
#include "platform/claim.hpp"
#include "platform/files.hpp"
#include "platform/rescue_folder.hpp"
#include "text/path.hpp"

namespace vesk42 {
namespace {

/// How many times a rescue looks for a free name before it gives up: more than runs rescuing
/// into one folder at the same moment.
constexpr int kMostTries = 8;

/// `name` with "-`count`" before its ending (p003.txt, p003-2.txt), or as it is for the first.
std::string numbered(std::string_view name, int count) {
  if (count == 1) {
    return std::string(name);
  }
  const std::size_t dot = name.rfind('.');
  const std::size_t stem = dot == std::string_view::npos || dot == 0 ? name.size() : dot;
  return std::string(name.substr(0, stem)) + "-" + std::to_string(count) +
         std::string(name.substr(stem));
}

}  // namespace

RescueOutcome rescue_copy(const RunRecord& record, std::string_view meant) {
  RescueOutcome rescued;
  std::string folder;
  if ((rescued.error = file_system::rescue_folder(folder))) {
    rescued.file = folder;  // the folder that could not be made
    return rescued;
  }
  const std::string_view name = name_in(meant, file_system::kSeparators);
  // The first name the folder does not hold, tried again where another run took it meanwhile.
  for (int tries = 0; tries < kMostTries; ++tries) {
    std::vector<std::string> held;
    if ((rescued.error = file_system::names_in(folder, held))) {
      rescued.file = folder;
      return rescued;
    }
    int count = 1;
    while (std::ranges::find(held, numbered(name, count)) != held.end()) {
      ++count;
    }
    rescued.file = joined_path(folder, numbered(name, count), file_system::kSeparators,
                               file_system::kSeparator);
    rescued.error = save_result_file(rescued.file, record, Existing::keep);
    if (rescued.error != file_system::SaveError::already_exists) {
      return rescued;
    }
  }
  return rescued;
}

std::string rescue_notice(const RescueOutcome& rescued, std::string_view meant) {
  if (rescued.error) {
    return "the record could not be kept in " + shown_name(rescued.file) + " either (" +
           rescued.error.message() + "): it is lost";
  }
  return "the record is kept in " + shown_name(rescued.file) + " instead; to move it into place: " +
         file_system::move_command(shown_name(rescued.file), shown_name(meant));
}

}  // namespace vesk42
