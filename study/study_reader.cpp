// Each file read, checked and handed on as soon as it is read; one bad file costs only its own
// record, and no file, however large or broken, ends the reading.
#include "study/study_reader.hpp"

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>

#include "diagnostics/shown_name.hpp"
#include "diagnostics/tell.hpp"
#include "platform/file_list.hpp"
#include "platform/files.hpp"
#include "record/result_name.hpp"
#include "record/result_reader.hpp"

namespace vesk42 {
namespace {

/// Far larger than any result the program writes but one with a first name of about a
/// gibibyte, which the result holds twice. A larger file is told as too large, unread.
constexpr std::size_t kLargestResult = std::size_t{2} << 30;

void tell_about(std::ostream& out, std::ostream& err, const std::string& file,
                const std::string& what) {
  tell(out, err, shown_name(file) + ": " + what);
}

/// Reads and checks one file and hands its record on; false, told, where it has none and should
/// have.
bool read_one(const std::string& file, std::string& content, std::ostream& out, std::ostream& err,
              const StudyVisitor& visitor) {
  try {
    std::optional<std::int64_t> saved;
    if (const std::error_code error =
            file_system::read_whole_file(file, content, kLargestResult, &saved)) {
      tell_about(out, err, file, error.message());
      visitor.unread(file, error.message());
      return false;
    }
    if (content.empty()) {
      // Another run's claim on its name while it saves, or what a killed run left: no record,
      // and nothing wrong with the study.
      tell_about(out, err, file, "empty, no record in it; left out");
      return true;
    }
    RunRecord record;
    if (const auto wrong = read_result_text(content, record)) {
      const std::string where = "line " + std::to_string(wrong->line) + ": " + wrong->what;
      // A result whose scores were changed is told as it is; any other text is no result.
      const std::string reason = wrong->kind == ReadError::Kind::inconsistent
                                     ? where
                                     : "not a result file (" + where + "); left out";
      tell_about(out, err, file, reason);
      visitor.unread(file, reason);
      return false;
    }
    visitor.record(file, record, saved);
    return true;
  } catch (const std::bad_alloc&) {
    std::string().swap(content);
    const std::string reason = std::make_error_code(std::errc::not_enough_memory).message();
    tell_about(out, err, file, reason);
    visitor.unread(file, reason);
    return false;
  }
}

}  // namespace

int read_study(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
               const StudyVisitor& visitor) {
  int status = 0;
  std::string content;
  file_system::Listing listing;
  for (const std::string& argument : arguments) {
    if (const std::error_code error =
            file_system::files_named_by(argument, named_as_result, listing)) {
      tell_about(out, err, argument, error.message());
      status = 1;
      continue;
    }
    for (const std::string& file : listing.files) {
      if (!read_one(file, content, out, err, visitor)) {
        status = 1;
      }
    }
    if (listing.wildcard && listing.files.empty()) {
      tell_about(out, err, argument, "matches no file");
      status = 1;
    }
    if (!listing.folder) {
      continue;
    }
    // Nothing a folder holds is left out unsaid: a record saved without ".txt" is still a record.
    if (!listing.left_out.empty()) {
      std::string names;
      for (const std::string& name : listing.left_out) {
        names += (names.empty() ? "" : ", ") + shown_name(name);
      }
      tell_about(out, err, argument,
                 "left out, not named *" + std::string(kResultEnding) + ": " + names);
    }
    if (listing.files.empty()) {
      tell_about(out, err, argument,
                 "no result file (*" + std::string(kResultEnding) + ") in this folder");
      status = 1;
    }
  }
  return status;
}

}  // namespace vesk42
