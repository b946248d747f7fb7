// The command line read once, before anything is done: a mistake anywhere is wrong usage.
#include "command/command_line.hpp"

#include <optional>

#include "platform/conventions.hpp"

namespace vesk42 {
namespace {

bool is_help(std::string_view arg) {
  return arg == "--help" || arg == "-h" || arg == conventions::kHelpSpelling;
}

/// The argument an option at `args[i]` takes, if it is that option, moving `i` past a separate
/// argument; a mistake where the argument is missing.
struct WithArgument {
  bool given = false;
  std::string_view value;
  std::string mistake;
};

/// `--long VALUE` and `--long=VALUE`, and where the option has a short form, `-s VALUE` and
/// `-sVALUE`.
WithArgument option_with_argument(const std::vector<std::string_view>& args, std::size_t& i,
                                  std::string_view long_name, std::string_view short_name = {}) {
  const std::string_view arg = args[i];
  if (arg == long_name || (!short_name.empty() && arg == short_name)) {
    if (i + 1 == args.size()) {
      return {true,
              {},
              arg == short_name
                  ? "option requires an argument -- '" + std::string(short_name.substr(1)) + "'"
                  : "option '" + std::string(long_name) + "' requires an argument"};
    }
    return {true, args[++i], {}};
  }
  if (arg.starts_with(long_name) && arg.size() > long_name.size() && arg[long_name.size()] == '=') {
    return {true, arg.substr(long_name.size() + 1), {}};
  }
  if (!short_name.empty() && arg.starts_with(short_name)) {
    return {true, arg.substr(short_name.size()), {}};
  }
  return {};
}

struct Flags {
  bool help = false;
  bool version = false;
  bool table = false;
  bool summary = false;
  bool exporting = false;  ///< --export=FORMAT
  bool spss = false;       ///< --export=spss
  bool ask_again = false;
  bool output = false;
  bool replace = false;
  bool into = false;
  bool no_results = false;
};

/// The mistake in an option given twice or with nothing to take, if there is one.
std::optional<std::string> taken_once(const WithArgument& option, bool given_before,
                                      std::string_view spelled, std::string_view what) {
  if (!option.mistake.empty()) {
    return option.mistake;
  }
  if (given_before) {
    return "only one " + std::string(spelled) + " may be given";
  }
  if (option.value.empty()) {
    return std::string(spelled) + " needs a " + std::string(what) + " name";
  }
  return std::nullopt;
}

/// The mistake in --export's format, if there is one: r or spss.
std::optional<std::string> export_mistake(const WithArgument& format, bool given_before) {
  if (!format.mistake.empty()) {
    return format.mistake;
  }
  if (given_before) {
    return "only one --export may be given";
  }
  if (format.value != "r" && format.value != "spss") {
    return "--export takes r, for an R script, or spss, for an SPSS or PSPP syntax file, not '" +
           std::string(format.value) + "'";
  }
  return std::nullopt;
}

/// The options of a study's reading given with what cannot go with it, if any.
std::optional<std::string> reading_clash(const Flags& flags) {
  if (flags.exporting && (flags.table || flags.summary)) {
    return std::string("--export and ") + (flags.table ? "--table" : "--summary") +
           " each read a study: give one of them";
  }
  if (flags.exporting && flags.output) {
    return "--export writes to the standard output and takes no -o (--output)";
  }
  if (flags.exporting && flags.replace) {
    return "--export replaces no file and takes no --replace";
  }
  return std::nullopt;
}

/// The options given together that cannot go together, if any.
std::optional<std::string> clash(const Flags& flags) {
  // Asking again, numbering and withholding results are ways of interviewing: a study read
  // back asks nobody anything.
  for (const auto& [given, spelled] :
       {std::pair{flags.ask_again, "--ask-again"}, std::pair{flags.into, "--into"},
        std::pair{flags.no_results, "--no-results"}}) {
    if (given && (flags.table || flags.summary || flags.exporting)) {
      return std::string(spelled) + " goes with an interview, not with " +
             (flags.table     ? "--table"
              : flags.summary ? "--summary"
                              : "--export");
    }
  }
  // A numbered record names itself, and is never put in another's place.
  if (flags.into && flags.output) {
    return "--into numbers the record itself and takes no -o (--output)";
  }
  if (flags.into && flags.replace) {
    return "--into never replaces a record and takes no --replace";
  }
  // A summary reads a study as a table does, and takes nothing that belongs to an interview.
  if (flags.summary && flags.table) {
    return "--summary and --table each read a study: give one of them";
  }
  if (std::optional<std::string> mistake = reading_clash(flags)) {
    return mistake;
  }
  if (flags.summary && flags.output) {
    return "--summary writes to the standard output and takes no -o (--output)";
  }
  if (flags.summary && flags.replace) {
    return "--summary replaces no file and takes no --replace";
  }
  // Without -o the usual file is replaced anyway: --replace there would be a slip.
  if (flags.replace && !flags.output) {
    return "--replace goes with -o (--output)";
  }
  return std::nullopt;
}

/// What the options ask for, once all of them are known to be sound.
std::optional<std::string> decide(const Flags& flags, std::vector<std::string>& operands,
                                  CommandLine& line) {
  if (!flags.table && !flags.summary && !flags.exporting && !operands.empty()) {
    return "unrecognized argument '" + operands.front() + "'";
  }
  if (std::optional<std::string> mistake = clash(flags)) {
    return mistake;
  }
  if (flags.help) {
    line.mode = CommandLine::Mode::help;
  } else if (flags.version) {
    line.mode = CommandLine::Mode::version;
  } else if (flags.table) {
    if (flags.output) {
      return "--table writes to the standard output and takes no -o (--output)";
    }
    if (operands.empty()) {
      return "--table needs at least one result file or folder";
    }
    line.mode = CommandLine::Mode::table;
    line.files = std::move(operands);
  } else if (flags.summary) {
    if (operands.empty()) {
      return "--summary needs at least one result file or folder";
    }
    line.mode = CommandLine::Mode::summary;
    line.files = std::move(operands);
  } else if (flags.exporting) {
    if (operands.empty()) {
      return "--export needs at least one result file or folder";
    }
    line.mode = flags.spss ? CommandLine::Mode::export_spss : CommandLine::Mode::export_r;
    line.files = std::move(operands);
  }
  return std::nullopt;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string_view>& args) {
  CommandLine line;
  Flags flags;
  std::vector<std::string> operands;
  std::optional<std::string> mistake;
  for (std::size_t i = 0; i < args.size() && !mistake; ++i) {
    const std::string_view arg = args[i];
    if (arg == "--") {
      operands.insert(operands.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                      args.end());
      break;
    }
    if (const WithArgument output = option_with_argument(args, i, "--output", "-o"); output.given) {
      mistake = taken_once(output, flags.output, "-o (--output)", "file");
      flags.output = true;
      line.output = output.value;
    } else if (const WithArgument format = option_with_argument(args, i, "--export");
               format.given) {
      mistake = export_mistake(format, flags.exporting);
      flags.exporting = true;
      flags.spss = format.value == "spss";
    } else if (const WithArgument into = option_with_argument(args, i, "--into"); into.given) {
      mistake = taken_once(into, flags.into, "--into", "folder");
      flags.into = true;
      line.into = into.value;
    } else if (arg == "--no-results") {
      flags.no_results = true;
      line.show_results = false;
    } else if (is_help(arg)) {
      flags.help = true;
    } else if (arg == "--version") {
      flags.version = true;
    } else if (arg == "--table") {
      flags.table = true;
    } else if (arg == "--summary") {
      flags.summary = true;
    } else if (arg == "--ask-again") {
      flags.ask_again = true;
      line.ask_again = true;
    } else if (arg == "--replace") {
      flags.replace = true;
      line.replace = true;
    } else if (arg.starts_with('-') && arg != "-") {
      mistake = "unrecognized argument '" + std::string(arg) + "'";
    } else {
      operands.emplace_back(arg);
    }
  }
  if (!mistake) {
    mistake = decide(flags, operands, line);
  }
  if (mistake) {
    line.mode = CommandLine::Mode::wrong_usage;
    line.mistake = std::move(*mistake);
  }
  return line;
}

}  // namespace vesk42
