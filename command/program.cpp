// The program as the command line asks for it: an interview, the help, the version, a table or
// a summary.
#include "command/program.hpp"

#include <string>

#include "command/command_line.hpp"
#include "command/export_command.hpp"
#include "command/summary_command.hpp"
#include "command/table_command.hpp"
#include "diagnostics/shown_name.hpp"
#include "diagnostics/tell.hpp"
#include "interview/first_question_check.hpp"
#include "interview/interview.hpp"
#include "interview/numbered_record.hpp"
#include "platform/conventions.hpp"
#include "platform/files.hpp"

namespace vesk42 {
namespace {

constexpr std::string_view kHelp =
    "Usage: vesk42 [OPTION]...\n"
    "  or:  vesk42 --table FILE|FOLDER...\n"
    "  or:  vesk42 --summary FILE|FOLDER...\n"
    "  or:  vesk42 --export=r|spss FILE|FOLDER...\n"
    "Administer the VESK-42 questionnaire on depression, anxiety and stress to one\n"
    "respondent at the console: a first name, a last name, the date, and 42 ratings\n"
    "from 0 to 3. Show the three scale scores with their severity bands and save the\n"
    "run to vesk42result.txt in the current directory.\n"
    "By default an answer that is not a whole number ends the questionnaire there\n"
    "(the rest count as 0); --ask-again asks it again instead.\n"
    "\n"
    "  -o, --output=FILE  save the run to FILE instead of vesk42result.txt; a FILE\n"
    "                       that already holds a record is refused before the\n"
    "                       first question\n"
    "      --replace      with -o: let the run replace FILE\n"
    "      --into=FOLDER  save the run as the next free pNNN.txt in FOLDER (p001.txt,\n"
    "                       p002.txt, ...), its number held from before the first\n"
    "                       question; never replaces a record\n"
    "      --ask-again    read each name and the date as a whole line, and ask an\n"
    "                       answer that is not 0, 1, 2 or 3 again; advised for\n"
    "                       studies; with it or --into, a run that ends before\n"
    "                       its first answer saves nothing\n"
    "      --no-results   show the respondent no scores and no bands, only the\n"
    "                       thanks; the record is the same\n"
    "      --table        write the saved results FILE... as one CSV table, a row\n"
    "                       per file, to the standard output; a FOLDER stands for\n"
    "                       the *.txt files in it\n"
    "      --summary      read FILE... as --table does and write one HTML page of\n"
    "                       the study to the standard output: the scales side by\n"
    "                       side, their bands, scores, alpha and items, and the\n"
    "                       records set aside\n"
    "      --export=r     read FILE... as --table does and write one R script to the\n"
    "                       standard output that, sourced, makes them the data\n"
    "                       frame vesk42, every column typed\n"
    "      --export=spss  the same as one SPSS syntax file, which SPSS and PSPP run\n"
    "                       to make the labelled data set and each scale's alpha\n"
    "  -h, --help         display this help and exit\n"
    "      --version      output version information and exit\n"
    "\n"
    "Exit status:\n"
    " 0  the run ended and its result was saved\n"
    " 1  the result could not be saved (or, known before the first question, would\n"
    "    not be), nothing was answered to save, a result file could not be read into\n"
    "    the table, the summary or the export, or the output could not be written\n"
    " 2  wrong usage\n"
    "\n"
    "Full documentation: ";

constexpr std::string_view kVersion = "vesk42 " VESK42_VERSION
                                      "\n"
                                      "Copyright (c) 2026 the vesk42 project\n"
                                      "License MIT: you are free to change and redistribute it.\n"
                                      "There is NO WARRANTY, to the extent permitted by law.\n";

int finish(std::ostream& out, std::ostream& err, const OutputError& output_error, int status) {
  out.flush();
  if (const std::error_code error = output_error()) {
    tell(out, err, "write error: " + error.message());
    return 1;
  }
  return status;
}

/// How a run ended with respect to the exit prompt.
struct ExitPrompt {
  bool shown = false;   ///< "Please press ENTER twice to exit..." was written
  bool waited = false;  ///< and its presses of ENTER came
};

/// What the command line asks for, done.
int run_mode(const CommandLine& line, std::istream& in, std::ostream& out, std::ostream& err,
             const OutputError& output_error, ExitPrompt& exit_prompt,
             const Withdrawal& withdrawal) {
  switch (line.mode) {
    case CommandLine::Mode::wrong_usage:
      tell(out, err, line.mistake);
      err << "Try 'vesk42 --help' for more information.\n";
      return 2;
    case CommandLine::Mode::help:
      out << kHelp << conventions::kManual << '\n';
      return finish(out, err, output_error, 0);
    case CommandLine::Mode::version:
      out << kVersion;
      return finish(out, err, output_error, 0);
    case CommandLine::Mode::table:
      return finish(out, err, output_error, run_table(line.files, out, err));
    case CommandLine::Mode::summary:
      return finish(out, err, output_error, run_summary(line.files, out, err));
    case CommandLine::Mode::export_r:
      return finish(out, err, output_error, run_export(line.files, out, err));
    case CommandLine::Mode::export_spss:
      return finish(out, err, output_error, run_spss_export(line.files, out, err));
    case CommandLine::Mode::interview:
      break;
  }
  InterviewOptions options;
  options.asking = line.ask_again ? Asking::again : Asking::once;
  options.show_results = line.show_results;
  // A study's run (asked again, or numbered) makes no record of a respondent who never answered.
  options.save_unanswered = !line.ask_again && line.into.empty();
  // A record whose save fails at the end is kept in the user's own folder: the respondent's
  // answers are never lost with the program.
  options.rescue = rescue_copy;
  options.interrupted = withdrawal.signal;
  const auto withdrawn = [&] { return withdrawal.signal ? withdrawal.signal() : 0; };
  int status = 0;
  if (!line.into.empty()) {
    // The number is this run's before the first question: another station starting now takes
    // the next one.
    NumberedRecord numbered(file_system::as_stored(line.into));
    if (const std::error_code error = numbered.claim()) {
      tell(out, err, numbering_failure(line.into, error));
      return 1;
    }
    // The name told now, which the end tells again if another record took it meanwhile.
    const std::string announced = numbered.file();
    options.file = announced;
    options.named_by = NamedBy::operator_;
    if (!check_before_first_question(announced, Existing::keep, options.named_by, out, err)) {
      return 1;
    }
    tell(out, err, "this record will be " + shown_name(announced));
    options.numbered = true;
    status = run_interview(
        in, out, err, [&](const RunRecord& record) { return numbered.save(record); }, options);
    if (withdrawn() != 0 && status == 128 + withdrawn()) {
      // Withdrawn before its save: the number stays held, unused, and the table tells the run
      // that started and saved nothing.
      numbered.keep_unused();
    }
  } else {
    // A save bound to fail is told before the respondent answers a single question, and a
    // record given by -o is never replaced unasked; the usual file always is.
    // Named as the system will store it, so that the check, the save and every word of it agree.
    const std::string file = line.output.empty() ? std::string(kResultFileName)
                                                 : file_system::as_stored(std::string(line.output));
    const Existing existing =
        line.output.empty() || line.replace ? Existing::replace : Existing::keep;
    options.file = file;
    options.named_by = line.output.empty() ? NamedBy::program : NamedBy::operator_;
    if (!check_before_first_question(file, existing, options.named_by, out, err)) {
      return 1;
    }
    status = run_interview(in, out, err, existing, options);
  }
  if (const int signal = withdrawn(); signal != 0 && withdrawal.end_by) {
    out.flush();
    withdrawal.end_by(signal);
  }
  // Every output failure is told only at the end: the run, the save and the exit handshake go
  // on as they would, for a respondent who may still be typing.
  status = finish(out, err, output_error, status);
  // The handshake took its characters and found the awaited one: the input is as good as ever.
  exit_prompt.shown = true;
  exit_prompt.waited = in.good();
  return status;
}

}  // namespace

int run_program(const std::vector<std::string_view>& args, std::istream& in, std::ostream& out,
                std::ostream& err, const OutputError& output_error, const ConsoleWindow& window,
                const Withdrawal& withdrawal) {
  ExitPrompt exit_prompt;
  const int status =
      run_mode(parse_command_line(args), in, out, err, output_error, exit_prompt, withdrawal);
  if (pause_before_closing(window.its_own, exit_prompt.waited)) {
    window.forget_typed_ahead();
    // On the standard error, so that the standard output's dialogue stays as it always is. Below
    // an exit prompt that asked for two presses, it must not seem to ask for two more.
    err << (exit_prompt.shown ? "Press ENTER once to close this window."
                              : "Press ENTER to close this window.")
        << std::endl;
    window.wait_for_enter();
  }
  return status;
}

}  // namespace vesk42
