// Saves the result file: the whole record or nothing, never half a file.
#include "console/result_file.hpp"

#include "console/result_text.hpp"

namespace vesk42 {

std::error_code save_result_file(const std::string& path, const RunRecord& record,
                                 Existing existing) {
  return save_atomically(path, existing,
                         [&](std::ostream& out) { write_result_text(out, record); });
}

}  // namespace vesk42
