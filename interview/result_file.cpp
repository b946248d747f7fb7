// Saves the result file: the whole record or nothing, never half a file.
#include "interview/result_file.hpp"

#include <sstream>

#include "record/result_text.hpp"

namespace vesk42 {

std::error_code check_result_file(const std::string& path, Existing existing, FoundThere* found) {
  // The room a record needs at the least: every word empty, every answer a single digit.
  std::ostringstream shortest;
  write_result_text(shortest, RunRecord{});
  return rehearse_save(path, existing, shortest.view().size(), found);
}

std::error_code save_result_file(const std::string& path, const RunRecord& record,
                                 Existing existing) {
  // Made once: the save writes it twice, to learn its length and then for real.
  std::ostringstream text;
  write_result_text(text, record);
  return save_atomically(path, existing, [&](std::ostream& out) { out << text.view(); });
}

}  // namespace vesk42
