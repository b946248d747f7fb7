// The interview run: from greeting to exit handshake, over any pair of streams.
#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>

#include "interview/rescue_copy.hpp"
#include "interview/result_file.hpp"
#include "interview/save_failure.hpp"
#include "interview/typing.hpp"
#include "record/result_text.hpp"
#include "record/run_record.hpp"

namespace vesk42 {

/// What became of a save: why it failed, if it did, and the file the record went to where it is
/// not the one the run was given (a numbered record whose number was taken meanwhile).
struct SaveOutcome {
  // A save that knows no other file than the run's own says only whether it failed.
  // cppcheck-suppress noExplicitConstructor
  SaveOutcome(std::error_code failure = {}) : error(failure) {}
  SaveOutcome(std::error_code failure, std::string saved_as)
      : error(failure), file(std::move(saved_as)) {}
  std::error_code error;
  std::string file;  ///< "" for the run's own file
};

/// Stores a finished run somewhere and says what became of it; the program saves to the result
/// file.
using SaveResult = std::function<SaveOutcome(const RunRecord&)>;

/// How a run goes besides its dialogue.
struct InterviewOptions {
  /// The file the record goes to, as the diagnostics name it.
  std::string_view file = kResultFileName;
  /// Who named it: the operator is told where the record was saved.
  NamedBy named_by = NamedBy::program;
  Asking asking = Asking::once;
  /// The respondent is shown the scores and bands; without, only the thanks that follow them.
  bool show_results = true;
  /// A run whose input ended before its first answer is saved all the same, as a record of
  /// nothing answered; without, nothing is saved and the run ends with status 1.
  bool save_unanswered = true;
  /// The signal that ended a wait for input (an interrupt, a closed window), or 0: the
  /// respondent withdrew, and nothing of theirs is kept.
  std::function<int()> interrupted = nullptr;
  /// The record is a study's numbered one, whose number stays unused when the run is withdrawn.
  bool numbered = false;
  /// Keeps a record whose save failed somewhere else, where it is given.
  std::function<RescueOutcome(const RunRecord&, std::string_view meant)> rescue = nullptr;
};

/// Runs one interview: reads the identity and the 42 answers from `in`, writes the dialogue and
/// the report to `out`, hands the record to `save` and waits for the exit handshake. A failed save
/// is reported on `err` as one line naming the file, worded for whoever named it. Returns the exit
/// status: 0, or 1 if the save failed or nothing was saved; a run interrupted before its save
/// saves nothing, says where it stopped, and returns 128 and the signal.
int run_interview(std::istream& in, std::ostream& out, std::ostream& err, const SaveResult& save,
                  const InterviewOptions& options = {});

/// The same, saving to the result file `options.file`: by default vesk42result.txt in the
/// current directory, replaced; with `Existing::keep` a record already there is kept and the save
/// fails.
int run_interview(std::istream& in, std::ostream& out, std::ostream& err, Existing existing,
                  const InterviewOptions& options = {});

}  // namespace vesk42
