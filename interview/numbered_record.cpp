// Numbering a study's records: the folder listed for the numbers it holds, the next claimed by a
// folder made exclusively (a clash moves on to the number after), and checked once more for a
// record that took the number in another form meanwhile.
#include "interview/numbered_record.hpp"

#include <algorithm>

#include "platform/claim.hpp"
#include "platform/file_list.hpp"
#include "platform/files.hpp"
#include "platform/save_names.hpp"
#include "record/result_name.hpp"
#include "text/path.hpp"

namespace vesk42 {
namespace {

/// How many numbers in a row a run tries before it gives up: far more than stations at once.
constexpr int kMostTries = 10000;

/// The number a folder's entry holds: a result's, a claim's, or that of the result whose save
/// under way (or that never finished) left it.
std::optional<std::string_view> number_held(std::string_view name) {
  if (const auto number = result_number(name)) {
    return number;
  }
  if (const auto claimed = claimed_result(name)) {
    return result_number(*claimed);
  }
  if (const auto result = file_system::left_by_a_save(name)) {
    return result_number(*result);
  }
  return std::nullopt;
}

}  // namespace

NumberedRecord::~NumberedRecord() {
  release();
}

void NumberedRecord::release() {
  if (!claim_.empty()) {
    file_system::drop_claim(folder_, claim_);
    claim_.clear();
  }
}

std::error_code NumberedRecord::claim() {
  std::vector<std::string> names;
  if (const std::error_code error = file_system::names_in(folder_, names)) {
    return error;
  }
  std::string_view highest = "0";
  for (const std::string& name : names) {
    if (const auto held = number_held(name); held && number_below(highest, *held)) {
      highest = *held;
    }
  }
  return claim_from(next_number(RecordNumber(highest)));
}

std::error_code NumberedRecord::claim_from(RecordNumber from) {
  release();
  RecordNumber number = std::move(from);
  for (int tries = 0; tries < kMostTries; ++tries, number = next_number(number)) {
    const std::string result = numbered_result_name(number);
    file_ = joined_path(folder_, result, file_system::kSeparators, file_system::kSeparator);
    const std::string hold = claim_name(result);
    const std::error_code made = file_system::make_claim(folder_, hold);
    if (made == std::errc::file_exists) {
      continue;  // another run holds it
    }
    if (made) {
      return made;
    }
    // Held now: no other run of this program can take it. A record saved by hand in another
    // form (p8.txt), or by -o, may have taken it between the listing and the claim.
    std::error_code error;
    if (number_taken(number, error) || error) {
      file_system::drop_claim(folder_, hold);
      if (error) {
        return error;
      }
      continue;
    }
    number_ = number;
    claim_ = hold;
    return {};
  }
  return std::make_error_code(std::errc::file_exists);
}

bool NumberedRecord::number_taken(std::string_view number, std::error_code& error) const {
  std::vector<std::string> names;
  error = file_system::names_in(folder_, names);
  return std::ranges::any_of(
      names, [&](const std::string& name) { return result_number(name) == number; });
}

SaveOutcome NumberedRecord::save(const RunRecord& record) {
  for (int tries = 0; tries < kMostTries; ++tries) {
    std::error_code error;
    if (!number_taken(number_, error) && !error) {
      error = save_result_file(file_, record, Existing::keep);
    } else if (!error) {
      error = file_system::SaveError::already_exists;
    }
    if (error != file_system::SaveError::already_exists) {
      return {error, file_};
    }
    // Taken meanwhile: the record goes under the next free number, which is claimed first.
    if (const std::error_code claimed = claim_from(next_number(number_))) {
      return {claimed, file_};
    }
  }
  return {file_system::SaveError::already_exists, file_};
}

}  // namespace vesk42
