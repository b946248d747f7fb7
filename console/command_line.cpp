// The command line read once, before anything is done: a mistake anywhere is wrong usage.
#include "console/command_line.hpp"

namespace vesk42 {
namespace {

bool is_help(std::string_view arg) {
#ifdef _WIN32
  // Elsewhere "/?" has no leading "-" and so counts as an operand, refused unless --table is
  // given.
  if (arg == "/?") {
    return true;
  }
#endif
  return arg == "--help";
}

}  // namespace

// Mistakes within the loop return at once, so the leftmost one is told; combinations are judged
// only after the last argument, since options may come in any order.
CommandLine parse_command_line(const std::vector<std::string_view>& args) {
  CommandLine line;
  bool help = false;
  bool version = false;
  bool table = false;
  bool output_given = false;
  std::vector<std::string> operands;
  const auto wrong = [&](std::string mistake) {
    line.mode = CommandLine::Mode::wrong_usage;
    line.mistake = std::move(mistake);
    return line;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    std::string_view output;
    // Kept apart from the text, so that "--output=" with nothing after it is told as a missing
    // name rather than passed over.
    bool is_output = false;
    if (arg == "--") {
      operands.insert(operands.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                      args.end());
      break;
    }
    if (is_help(arg)) {
      help = true;
    } else if (arg == "--version") {
      version = true;
    } else if (arg == "--table") {
      table = true;
    } else if (arg == "-o" || arg == "--output") {
      if (i + 1 == args.size()) {
        return wrong(arg == "-o" ? "option requires an argument -- 'o'"
                                 : "option '--output' requires an argument");
      }
      // Stepping past the name keeps it from being read as an option: "-o --table" names a file
      // "--table".
      output = args[++i];
      is_output = true;
    } else if (arg.starts_with("--output=")) {
      output = arg.substr(9);
      is_output = true;
    } else if (arg.starts_with("-o")) {
      // Tested after the bare "-o" and before the general "-" refusal: "-orun.txt" gives
      // "run.txt".
      output = arg.substr(2);
      is_output = true;
    } else if (arg.starts_with('-') && arg != "-") {
      return wrong("unrecognized argument '" + std::string(arg) + "'");
    } else {
      operands.emplace_back(arg);
    }
    if (is_output) {
      if (output_given) {
        return wrong("only one -o (--output) may be given");
      }
      if (output.empty()) {
        return wrong("-o (--output) needs a file name");
      }
      output_given = true;
      line.output = output;
    }
  }
  // Comes before the help, so "--help extra" is wrong usage.
  if (!table && !operands.empty()) {
    return wrong("unrecognized argument '" + operands.front() + "'");
  }
  // Help wins over version, and version over the table, whose own checks are then skipped.
  if (help) {
    line.mode = CommandLine::Mode::help;
  } else if (version) {
    line.mode = CommandLine::Mode::version;
  } else if (table) {
    if (output_given) {
      return wrong("--table writes to the standard output and takes no -o (--output)");
    }
    if (operands.empty()) {
      return wrong("--table needs at least one result file");
    }
    line.mode = CommandLine::Mode::table;
    line.files = std::move(operands);
  }
  return line;
}

}  // namespace vesk42
