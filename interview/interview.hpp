// The interview run: from greeting to exit handshake, over any pair of streams.
#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <string_view>
#include <system_error>

#include "interview/result_file.hpp"
#include "interview/save_failure.hpp"
#include "interview/typing.hpp"
#include "record/result_text.hpp"
#include "record/run_record.hpp"

namespace vesk42 {

/// Stores a finished run somewhere and says why it could not; the program saves to the result file.
using SaveResult = std::function<std::error_code(const RunRecord&)>;

/// Runs one interview: reads the identity and the 42 answers from `in`, writes the dialogue and
/// the report to `out`, hands the record to `save` and waits for the exit handshake. A failed save
/// is reported on `err` as one line naming `file`, worded for whoever named it. Returns the exit
/// status: 0, or 1 if the save failed.
int run_interview(std::istream& in, std::ostream& out, std::ostream& err, const SaveResult& save,
                  std::string_view file = kResultFileName, NamedBy named_by = NamedBy::program,
                  Asking asking = Asking::once);

/// The same, saving to the result file `file`: by default vesk42result.txt in the current
/// directory, replaced; with `Existing::keep` a record already there is kept and the save fails.
int run_interview(std::istream& in, std::ostream& out, std::ostream& err,
                  std::string_view file = kResultFileName, Existing existing = Existing::replace,
                  NamedBy named_by = NamedBy::program, Asking asking = Asking::once);

}  // namespace vesk42
