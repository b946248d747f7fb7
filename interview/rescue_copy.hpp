// A finished interview whose save failed, kept whole in the user's own rescue folder instead.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

#include "record/run_record.hpp"

namespace vesk42 {

/// Where a rescued record went, or why it could not be kept there either.
struct RescueOutcome {
  std::error_code error;
  std::string file;  ///< the rescued record's path
};

/// Saves `record`, as any save does, in the rescue folder under the name that `meant` ends in, or,
/// where a record is there already, under that name with "-2", "-3" and on before its ending.
RescueOutcome rescue_copy(const RunRecord& record, std::string_view meant);

/// The lines that tell what became of the rescue of the record meant for `meant`: where it is and
/// the command that moves it into place, or that it is lost.
std::string rescue_notice(const RescueOutcome& rescued, std::string_view meant);

}  // namespace vesk42
