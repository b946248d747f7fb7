// The command line read once, before anything is done: a mistake anywhere is wrong usage.
#include "command/command_line.hpp"

#include <optional>

#include "platform/conventions.hpp"

namespace vesk42 {
namespace {

bool is_help(std::string_view arg) {
  return arg == "--help" || arg == conventions::kHelpSpelling;
}

/// The file an output option at `args[i]` names, if it is one, moving `i` past a separate
/// argument; a mistake where the file is missing.
struct OutputOption {
  bool given = false;
  std::string_view file;
  std::string mistake;
};

OutputOption output_option(const std::vector<std::string_view>& args, std::size_t& i) {
  const std::string_view arg = args[i];
  if (arg == "-o" || arg == "--output") {
    if (i + 1 == args.size()) {
      return {true,
              {},
              arg == "-o" ? "option requires an argument -- 'o'"
                          : "option '--output' requires an argument"};
    }
    return {true, args[++i], {}};
  }
  if (arg.starts_with("--output=")) {
    return {true, arg.substr(9), {}};
  }
  if (arg.starts_with("-o")) {
    return {true, arg.substr(2), {}};
  }
  return {};
}

struct Flags {
  bool help = false;
  bool version = false;
  bool table = false;
  bool summary = false;
  bool ask_again = false;
  bool output = false;
  bool replace = false;
};

/// What the options ask for, once all of them are known to be sound.
std::optional<std::string> decide(const Flags& flags, std::vector<std::string>& operands,
                                  CommandLine& line) {
  if (!flags.table && !flags.summary && !operands.empty()) {
    return "unrecognized argument '" + operands.front() + "'";
  }
  // Asking again is a way of interviewing: a study read back asks nobody anything.
  if (flags.ask_again && (flags.table || flags.summary)) {
    return std::string("--ask-again goes with an interview, not with ") +
           (flags.table ? "--table" : "--summary");
  }
  // A summary reads a study as a table does, and takes nothing that belongs to an interview.
  if (flags.summary && flags.table) {
    return "--summary and --table each read a study: give one of them";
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
    if (const OutputOption output = output_option(args, i); output.given) {
      if (!output.mistake.empty()) {
        mistake = output.mistake;
      } else if (flags.output) {
        mistake = "only one -o (--output) may be given";
      } else if (output.file.empty()) {
        mistake = "-o (--output) needs a file name";
      }
      flags.output = true;
      line.output = output.file;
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
