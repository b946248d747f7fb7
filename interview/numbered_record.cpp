// Numbering a study's records: the folder listed for the numbers it holds, the next claimed by a
// folder made exclusively (a clash moves on to the number after), and checked once more for a
// record that took the number in another form meanwhile.
#include "interview/numbered_record.hpp"

#include <algorithm>

#include "platform/claim.hpp"
#include "platform/file_list.hpp"
#include "platform/files.hpp"
#include "record/result_name.hpp"
#include "text/path.hpp"

namespace vesk42 {
namespace {

constexpr std::string_view kClaimEnding = ".claim";

/// How many numbers in a row a run tries before it gives up: far more than stations at once.
constexpr int kMostTries = 10000;

/// The number a folder's entry holds: a result's, a claim's, or that of the result whose save
/// under way (or that never finished) left it.
std::optional<std::int64_t> number_held(std::string_view name) {
  if (const auto number = result_number(name)) {
    return number;
  }
  if (name.starts_with('.') && name.ends_with(kClaimEnding) &&
      name.size() > 1 + kClaimEnding.size()) {
    return result_number(name.substr(1, name.size() - 1 - kClaimEnding.size()));
  }
  if (const auto result = file_system::left_by_a_save(name)) {
    return result_number(*result);
  }
  return std::nullopt;
}

}  // namespace

std::string claim_name(std::string_view result) {
  return "." + std::string(result) + std::string(kClaimEnding);
}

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
  std::int64_t highest = 0;
  for (const std::string& name : names) {
    highest = std::max(highest, number_held(name).value_or(0));
  }
  return claim_from(highest + 1);
}

std::error_code NumberedRecord::claim_from(std::int64_t from) {
  release();
  for (std::int64_t number = from; number < from + kMostTries; ++number) {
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

bool NumberedRecord::number_taken(std::int64_t number, std::error_code& error) const {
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
    if (const std::error_code claimed = claim_from(number_ + 1)) {
      return {claimed, file_};
    }
  }
  return {file_system::SaveError::already_exists, file_};
}

}  // namespace vesk42
