// The program as its command line sees it: the mode it runs (an interview, a table, a summary,
// the help or the version) and the exit status.
#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <string_view>
#include <system_error>
#include <vector>

#include "command/window_pause.hpp"

namespace vesk42 {

/// Why writing to `out` failed, if it did.
using OutputError = std::function<std::error_code()>;

/// How the standard input tells that the respondent withdrew (an interrupt or a closed window
/// while the program waited for input), and how the program then ends.
struct Withdrawal {
  /// The signal that ended a wait for input, or 0.
  std::function<int()> signal;
  /// Ends the program by that signal.
  std::function<void(int)> end_by;
};

/// Runs the mode the command line asks for: --help, --version, --table, --summary, or the
/// interview (with -o, --replace, --into, --ask-again and --no-results as given); wrong usage is
/// refused. Returns the exit status: 0 the mode did its work (the interview's result saved); 1 a
/// result could not be saved, a study's file could not be read, or the output could not be
/// written; 2 wrong usage. A console window of the program's own is kept open until ENTER where
/// the run ends without the exit prompt having waited. A run the respondent withdrew from ends by
/// the signal that ended it, after one line on `err`.
int run_program(const std::vector<std::string_view>& args, std::istream& in, std::ostream& out,
                std::ostream& err, const OutputError& output_error,
                const ConsoleWindow& window = {}, const Withdrawal& withdrawal = {});

}  // namespace vesk42
