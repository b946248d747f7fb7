// The check before the first question: a save bound to fail is told before any answer is asked.
#pragma once

#include <ostream>
#include <string>

#include "interview/save_failure.hpp"
#include "platform/atomic_save.hpp"

namespace vesk42 {

/// Rehearses the save of a run's record to `file`; where it would fail, tells why on `err` and
/// returns false. A record given by -o is never replaced unasked: `existing` says whether it may.
/// A file given by -o that a folder's table would leave out is told, and the run goes on.
bool check_before_first_question(const std::string& file, Existing existing, NamedBy named_by,
                                 std::ostream& out, std::ostream& err);

}  // namespace vesk42
