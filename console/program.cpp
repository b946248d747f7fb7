// The command line: two options every GNU program has and nothing more, then the interview.
#include "console/program.hpp"

#include <algorithm>
#include <string>

#include "console/interview.hpp"

namespace vesk42 {
namespace {

#ifdef _WIN32
// Checks the arguments, then prints the help, prints the version or runs the interview. The
// arguments are checked as a whole first, so one unknown argument ends the run with status 2
// before anything goes to `out`. The other paths end in finish, which flushes `out` and lets an
// output error replace the status they pass.
constexpr std::string_view kManual = "README.md, beside vesk42.exe";
#else
constexpr std::string_view kManual = "man vesk42";
#endif

// Ends without a line end, because run_program appends kManual and the line end on the same line.
constexpr std::string_view kHelp =
    "Usage: vesk42 [OPTION]\n"
    "Administer the VESK-42 questionnaire on depression, anxiety and stress to one\n"
    "respondent at the console: a first name, a last name, the date, and 42 ratings\n"
    "from 0 to 3. Show the three scale scores with their severity bands and save the\n"
    "run to vesk42result.txt in the current directory.\n"
    "\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "Exit status:\n"
    " 0  the run ended and its result was saved\n"
    " 1  the result could not be saved, or the output could not be written\n"
    " 2  wrong usage\n"
    "\n"
    "Full documentation: ";

// VESK42_VERSION has to be a string literal: it is joined to its neighbours at compile time.
constexpr std::string_view kVersion = "vesk42 " VESK42_VERSION
                                      "\n"
                                      "Copyright (c) 2026 the vesk42 project\n"
                                      "License MIT: you are free to change and redistribute it.\n"
                                      "There is NO WARRANTY, to the extent permitted by law.\n";

bool is_help(std::string_view arg) {
#ifdef _WIN32
  // Elsewhere "/?" is an unknown argument and gives status 2.
  if (arg == "/?") {
    return true;
  }
#endif
  return arg == "--help";
}

bool is_known(std::string_view arg) {
  return is_help(arg) || arg == "--version";
}

int finish(std::ostream& out, std::ostream& err, const OutputError& output_error, int status) {
  // Flushed before output_error is asked, since a failed write may show only when the buffered
  // text goes out.
  out.flush();
  if (const std::error_code error = output_error()) {
    err << "vesk42: write error: " << error.message() << std::endl;
    return 1;
  }
  return status;
}

}  // namespace

int run_program(const std::vector<std::string_view>& args, std::istream& in, std::ostream& out,
                std::ostream& err, const OutputError& output_error) {
  if (const auto unknown = std::ranges::find_if_not(args, is_known); unknown != args.end()) {
    err << "vesk42: unrecognized argument '" << *unknown << "'\n"
        << "Try 'vesk42 --help' for more information.\n";
    return 2;
  }
  // Help wins over the version in either order: "--version --help" prints the help alone.
  if (std::ranges::any_of(args, is_help)) {
    out << kHelp << kManual << '\n';
    return finish(out, err, output_error, 0);
  }
  // Whatever is left here is --version, and repeating it still prints the text once.
  if (!args.empty()) {
    out << kVersion;
    return finish(out, err, output_error, 0);
  }
  // Every output failure is told only at the end: the run, the save and the exit handshake go
  // on as they would, for a respondent who may still be typing.
  return finish(out, err, output_error, run_interview(in, out, err));
}

}  // namespace vesk42
