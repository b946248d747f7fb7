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
#include "platform/save_names.hpp"
#include "record/result_name.hpp"
#include "record/result_reader.hpp"
#include "text/path.hpp"
#include "text/utc_time.hpp"

namespace vesk42 {
namespace {

/// Far larger than any result the program writes but one with a first name of about a
/// gibibyte, which the result holds twice. A larger file is told as too large, unread.
constexpr std::size_t kLargestResult = std::size_t{2} << 30;

void tell_about(std::ostream& out, std::ostream& err, const std::string& file,
                const std::string& what) {
  tell(out, err, shown_name(file) + ": " + what);
}

/// What a save under way, or one that never finished, is told by.
constexpr std::string_view kUnfinishedSave = "under way, or one that never finished";

/// Reads one file whole. A file a listing found (`listed`) must still be a regular file, and a
/// result found gone (`awaited`) is looked for again a while; a save's own file found gone has
/// finished, and is not.
std::error_code read_file(const std::string& file, bool listed, bool awaited, std::string& content,
                          std::optional<std::int64_t>& saved) {
  using file_system::Expected;
  const Expected expected = awaited  ? Expected::listed_result
                            : listed ? Expected::regular_file
                                     : Expected::anything;
  return file_system::read_whole_file(file, content, kLargestResult, &saved, expected);
}

/// Reads and checks one file and hands its record on; false, told, where it has none and should
/// have.
bool read_one(const std::string& file, std::size_t number, bool listed, std::string& content,
              std::ostream& out, std::ostream& err, const StudyVisitor& visitor) {
  try {
    std::optional<std::int64_t> saved;
    if (const std::error_code error = read_file(file, listed, listed, content, saved)) {
      tell_about(out, err, file, error.message());
      visitor.unread(file, error.message());
      return false;
    }
    if (content.empty()) {
      // Another run's claim on its name while it saves, or what a killed run left: no record,
      // and nothing wrong with the study.
      const std::string reason =
          "empty: a save " + std::string(kUnfinishedSave) + "; no record in it; left out";
      tell_about(out, err, file, reason);
      visitor.left_out(file, reason);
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
    visitor.record(file, number, record, saved);
    return true;
  } catch (const std::bad_alloc&) {
    std::string().swap(content);
    const std::string reason = std::make_error_code(std::errc::not_enough_memory).message();
    tell_about(out, err, file, reason);
    visitor.unread(file, reason);
    return false;
  }
}

/// Tells what a save left under a name of its own, and whether it holds a whole record that
/// renaming the file recovers. It is no result of the study: the table and its status stay as
/// they are.
void tell_unfinished(const std::string& file, std::string& content, std::ostream& out,
                     std::ostream& err, const StudyVisitor& visitor) {
  const std::string_view name = name_in(file, file_system::kSeparators);
  const std::string_view result = file_system::left_by_a_save(name).value_or("");
  std::string said = "a save " +
                     (result.empty() ? std::string() : "of " + shown_name(result) + " ") +
                     std::string(kUnfinishedSave);
  try {
    std::optional<std::int64_t> saved;
    const std::error_code error = read_file(file, true, false, content, saved);
    if (error == std::errc::no_such_file_or_directory) {
      return;  // the save has finished since the listing: nothing is left to tell
    }
    RunRecord record;
    const bool whole = !error && !content.empty() && !read_result_text(content, record);
    said += whole ? "; it holds a whole record, which renaming it" +
                        (result.empty() ? std::string() : " to " + shown_name(result)) + " recovers"
                  : "; no whole record in it";
  } catch (const std::bad_alloc&) {
    std::string().swap(content);
    said += "; too large to read";
  }
  tell_about(out, err, file, said);
  visitor.left_out(file, said);
}

/// Tells the runs whose number a folder holds and that saved no record, and the locks that saves
/// left on names: neither is a result, nor a fault of the study's.
void tell_held(const file_system::Listing& listing, const StudyFiles& files, std::ostream& out,
               std::ostream& err, const StudyVisitor& visitor) {
  for (const std::string& held : listing.hidden_folders) {
    const std::string_view name = name_in(held, file_system::kSeparators);
    const std::string folder(held.substr(0, held.size() - name.size()));
    if (const auto claimed = claimed_result(name)) {
      const std::string result = folder + std::string(*claimed);
      // A run that saved holds its number only until it ends.
      if (files.last_listed(result)) {
        continue;
      }
      std::string started;
      if (const auto since = file_system::modified_at(held)) {
        started = " at ";
        append_utc_time(started, *since);
      }
      tell_about(out, err, result,
                 "a run started here" + started +
                     " and saved no record (interrupted, or still under way)");
      visitor.unsaved_run(result);
    } else if (const auto locked = file_system::locked_by_a_save(name)) {
      tell_about(out, err, held,
                 "the lock of a save of " + shown_name(*locked) + " " +
                     std::string(kUnfinishedSave) +
                     "; the next save of that name takes a lock left behind away");
    }
  }
}

/// Tells what a folder held beside its results; false where it held none.
bool tell_about_folder(const std::string& folder, std::size_t files,
                       const file_system::Listing& listing, std::ostream& out, std::ostream& err,
                       const StudyVisitor& visitor) {
  // Nothing a folder holds is left out unsaid: a record saved without ".txt" is still a record.
  if (!listing.left_out.empty()) {
    const std::string reason = "left out, not named *" + std::string(kResultEnding);
    std::string names;
    for (const std::string& file : listing.left_out) {
      names += (names.empty() ? "" : ", ") + shown_name(name_in(file, file_system::kSeparators));
      visitor.left_out(file, reason);
    }
    tell_about(out, err, folder, reason + ": " + names);
  }
  if (files == 0) {
    const std::string reason =
        "no result file (*" + std::string(kResultEnding) + ") in this folder";
    tell_about(out, err, folder, reason);
    visitor.unread(folder, reason);
    return false;
  }
  return true;
}

}  // namespace

int read_study(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
               const StudyVisitor& visitor, StudyFiles& files) {
  int status = 0;
  std::string content;
  file_system::Listing listing;
  for (const std::string& given : arguments) {
    // Read, and told of, as the system stores the name: "p1.txt." is p1.txt on Windows.
    const std::string argument = file_system::as_stored(given);
    if (const std::error_code error =
            file_system::files_named_by(argument, named_as_result, listing)) {
      tell_about(out, err, argument, error.message());
      visitor.unread(argument, error.message());
      status = 1;
      continue;
    }
    const bool listed = listing.folder || listing.wildcard;
    // Numbered before they are read: a copy may repeat a record of this very listing.
    const std::size_t count = listing.files.size();
    const std::size_t first = files.add(std::move(listing.files));
    visitor.listed(count);
    for (std::size_t number = first; number < first + count; ++number) {
      if (!read_one(files.name(number), number, listed, content, out, err, visitor)) {
        status = 1;
      }
    }
    for (const std::string& file : listing.unfinished) {
      tell_unfinished(file, content, out, err, visitor);
    }
    tell_held(listing, files, out, err, visitor);
    if (listing.wildcard && count == 0) {
      const std::string reason = "matches no file";
      tell_about(out, err, argument, reason);
      visitor.unread(argument, reason);
      status = 1;
    }
    if (listing.folder && !tell_about_folder(argument, count, listing, out, err, visitor)) {
      status = 1;
    }
  }
  return status;
}

}  // namespace vesk42
