// What the command line asks for: one interview (saved to the usual file or another), the help,
// the version, or a table, a summary page or an R script of saved results.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vesk42 {

struct CommandLine {
  enum class Mode { interview, help, version, table, summary, export_r, export_spss, wrong_usage };
  Mode mode = Mode::interview;
  std::string output;  ///< where the interview saves its result; "" for the usual file
  /// The file given by -o may replace one already there; without it, an existing record is
  /// refused. The usual file is always replaced.
  bool replace = false;
  /// The interview asks a slip again: whole lines for the names and the date, 0 to 3 for each
  /// answer.
  bool ask_again = false;
  /// The folder whose next free number the interview's record takes (pNNN.txt); "" for none.
  std::string into;
  /// The respondent is shown the scores and bands at the end; a study may withhold them.
  bool show_results = true;
  std::vector<std::string> files;  ///< the saved results a table, a summary or an export gathers
  std::string mistake;             ///< what is wrong, for wrong usage
};

/// Reads the arguments the GNU way: `-o FILE`, `-oFILE`, `--output=FILE` and `--output FILE`
/// alike (and `--into FOLDER` as `--output`), operands anywhere, and `--` before operands that
/// start with "-".
CommandLine parse_command_line(const std::vector<std::string_view>& args);

}  // namespace vesk42
