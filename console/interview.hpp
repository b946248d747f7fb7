// The interview run: the whole program from greeting to exit handshake, over any pair of streams.
#pragma once

#include <functional>
#include <istream>
#include <ostream>

#include "console/run_record.hpp"

namespace vesk42 {

/// Stores a finished run somewhere; the program saves it to the result file.
using SaveResult = std::function<void(const RunRecord&)>;

/// Runs one interview: reads the identity and the 42 answers from `in`, writes the dialogue and
/// the report to `out`, hands the record to `save` and waits for the exit handshake. Returns the
/// exit status.
int run_interview(std::istream& in, std::ostream& out, const SaveResult& save);

/// The same, saving to the result file in the current directory.
int run_interview(std::istream& in, std::ostream& out);

}  // namespace vesk42
