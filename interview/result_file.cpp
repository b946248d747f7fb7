// Saves the result file: the whole record or nothing, never half a file.
#include "interview/result_file.hpp"

#include <new>
#include <sstream>

#include "record/result_text.hpp"

namespace vesk42 {
namespace {

/// The typed words' size up to which a record is composed once in memory before its save. A
/// larger one (a name of many megabytes) is written twice instead, once to count it and once to
/// save it, so that it never costs its size in memory a second time.
constexpr std::size_t kComposedUpTo = std::size_t{1} << 20;

std::size_t words_size(const RunRecord& record) {
  const Respondent& who = record.respondent;
  return who.first_name.view().size() + who.last_name.view().size() + who.date.view().size();
}

/// One try at the save.
std::error_code save_once(const std::string& path, const RunRecord& record, Existing existing) {
  // Memory running out while the text is made must never leave a record cut short on disk: a
  // stream that failed, or an allocation that threw, fails the save before anything is written.
  const std::error_code no_memory = std::make_error_code(std::errc::not_enough_memory);
  try {
    if (words_size(record) > kComposedUpTo) {
      return save_atomically(path, existing,
                             [&](std::ostream& out) { write_result_text(out, record); });
    }
    std::ostringstream text;
    write_result_text(text, record);
    if (!text) {
      return no_memory;
    }
    return save_atomically(path, existing, [&](std::ostream& out) { out << text.view(); });
  } catch (const std::bad_alloc&) {
    return no_memory;
  }
}

}  // namespace

std::error_code check_result_file(const std::string& path, Existing existing, FoundThere* found) {
  // The room a record needs at the least: every word empty, every answer a single digit.
  return rehearse_save(path, existing, stored_size(shortest_result_size(), kResultLineEnds), found);
}

std::error_code save_result_file(const std::string& path, const RunRecord& record,
                                 Existing existing) {
  return save_once(path, record, existing);
}

}  // namespace vesk42
