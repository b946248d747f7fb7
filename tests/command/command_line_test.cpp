// The command line read the GNU way: every spelling of -o, operands for --table only, and each
// mistake told as such.
#include "command/command_line.hpp"

#include <gtest/gtest.h>

namespace vesk42 {
namespace {

using Mode = CommandLine::Mode;

// One command line and what parse_command_line() must make of it. The rows of kLines fill the
// members by position, so a new member belongs at the end, with a default, or the existing rows
// shift. A row that sets a late member must spell out those before it: Into writes false, false to
// reach its folder.
struct LineCase {
  std::string name;
  // The views point into string literals, which last as long as the program. A view of a temporary
  // string would dangle by the time the test runs.
  std::vector<std::string_view> args;
  Mode mode;
  // The file given with -o, in whichever spelling, or empty without one.
  std::string output;
  // The operands in the order typed, with the options taken out: "a.txt --table b.txt" gives
  // a.txt, then b.txt. After "--" a dashed name such as -odd.txt is an operand too.
  std::vector<std::string> files;
  // The exact text of the mistake, empty where the line is accepted.
  std::string mistake;
  bool replace = false;
  bool ask_again = false;
  std::string into{};
  // Unlike the other two flags this one starts out true, and --no-results turns it off.
  bool show_results = true;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LineCase. Without it a failure would print the case as raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.name;
}

// Rows that combine options settle which rule wins. With --version typed before --help, the mode
// is still help, so the order typed does not decide. With --table and --replace but no -o, the
// mistake told is the one about --replace needing -o, not one about --table. An argument beginning
// with a dash is still taken as the file after --output, as "-p017.txt" shows. A new row needs a
// name no other row has, made of letters, digits or underscores, since it becomes part of a test's
// name.
const LineCase kLines[] = {
    {"Nothing", {}, Mode::interview, "", {}, ""},
    {"ShortOptionAndItsArgument", {"-o", "p017.txt"}, Mode::interview, "p017.txt", {}, ""},
    {"ShortOptionJoined", {"-op017.txt"}, Mode::interview, "p017.txt", {}, ""},
    {"LongOptionWithEquals",
     {"--output=study/p017.txt"},
     Mode::interview,
     "study/p017.txt",
     {},
     ""},
    {"LongOptionAndItsArgument", {"--output", "-p017.txt"}, Mode::interview, "-p017.txt", {}, ""},
    {"TwoOutputs",
     {"-o", "a.txt", "--output=b.txt"},
     Mode::wrong_usage,
     "",
     {},
     "only one -o (--output) may be given"},
    {"OutputWithoutItsFile",
     {"-o"},
     Mode::wrong_usage,
     "",
     {},
     "option requires an argument -- 'o'"},
    {"LongOutputWithoutItsFile",
     {"--output"},
     Mode::wrong_usage,
     "",
     {},
     "option '--output' requires an argument"},
    {"EmptyOutput", {"--output="}, Mode::wrong_usage, "", {}, "-o (--output) needs a file name"},
    {"Table", {"--table", "a.txt", "b.txt"}, Mode::table, "", {"a.txt", "b.txt"}, ""},
    {"TableWithOperandsFirst",
     {"a.txt", "--table", "b.txt"},
     Mode::table,
     "",
     {"a.txt", "b.txt"},
     ""},
    {"TableWithADashedFileAfterTheEnd",
     {"--table", "--", "-odd.txt"},
     Mode::table,
     "",
     {"-odd.txt"},
     ""},
    {"TableWithoutFiles",
     {"--table"},
     Mode::wrong_usage,
     "",
     {},
     "--table needs at least one result file or folder"},
    {"TableAndOutput",
     {"--table", "a.txt", "-o", "b.txt"},
     Mode::wrong_usage,
     "",
     {},
     "--table writes to the standard output and takes no -o (--output)"},
    {"AnOperandWithoutTable",
     {"a.txt"},
     Mode::wrong_usage,
     "",
     {},
     "unrecognized argument 'a.txt'"},
    {"AnUnknownOption",
     {"--verbose"},
     Mode::wrong_usage,
     "",
     {},
     "unrecognized argument '--verbose'"},
    {"OutputThatMayReplace",
     {"--replace", "-o", "p017.txt"},
     Mode::interview,
     "p017.txt",
     {},
     "",
     true},
    {"ReplaceWithoutOutput",
     {"--replace"},
     Mode::wrong_usage,
     "",
     {},
     "--replace goes with -o (--output)"},
    {"ReplaceHasNoShortForm", {"-r"}, Mode::wrong_usage, "", {}, "unrecognized argument '-r'"},
    {"TableAndReplace",
     {"--table", "a.txt", "--replace"},
     Mode::wrong_usage,
     "",
     {},
     "--replace goes with -o (--output)"},
    {"Summary", {"--summary", "study", "p1.txt"}, Mode::summary, "", {"study", "p1.txt"}, ""},
    {"SummaryWithoutFiles",
     {"--summary"},
     Mode::wrong_usage,
     "",
     {},
     "--summary needs at least one result file or folder"},
    {"SummaryAndTable",
     {"--summary", "--table", "study"},
     Mode::wrong_usage,
     "",
     {},
     "--summary and --table each read a study: give one of them"},
    {"SummaryAndOutput",
     {"--summary", "study", "-o", "page.html"},
     Mode::wrong_usage,
     "",
     {},
     "--summary writes to the standard output and takes no -o (--output)"},
    {"SummaryAndReplace",
     {"--summary", "study", "--replace"},
     Mode::wrong_usage,
     "",
     {},
     "--summary replaces no file and takes no --replace"},
    {"AskAgain", {"--ask-again"}, Mode::interview, "", {}, "", false, true},
    {"AskAgainWithOutputThatMayReplace",
     {"--ask-again", "--replace", "-o", "p004.txt"},
     Mode::interview,
     "p004.txt",
     {},
     "",
     true,
     true},
    {"AskAgainAndTable",
     {"--table", "study", "--ask-again"},
     Mode::wrong_usage,
     "",
     {},
     "--ask-again goes with an interview, not with --table"},
    {"AskAgainAndSummary",
     {"--ask-again", "--summary", "study"},
     Mode::wrong_usage,
     "",
     {},
     "--ask-again goes with an interview, not with --summary"},
    {"Into", {"--into", "study"}, Mode::interview, "", {}, "", false, false, "study"},
    {"IntoWithEquals",
     {"--into=D:\\Study"},
     Mode::interview,
     "",
     {},
     "",
     false,
     false,
     "D:\\Study"},
    {"IntoWithoutItsFolder",
     {"--into"},
     Mode::wrong_usage,
     "",
     {},
     "option '--into' requires an argument"},
    {"IntoAnEmptyFolder", {"--into="}, Mode::wrong_usage, "", {}, "--into needs a folder name"},
    {"TwoIntos",
     {"--into", "a", "--into", "b"},
     Mode::wrong_usage,
     "",
     {},
     "only one --into may be given"},
    {"IntoAndOutput",
     {"--into", "study", "-o", "p1.txt"},
     Mode::wrong_usage,
     "",
     {},
     "--into numbers the record itself and takes no -o (--output)"},
    {"IntoAndReplace",
     {"--replace", "--into", "study"},
     Mode::wrong_usage,
     "",
     {},
     "--into never replaces a record and takes no --replace"},
    {"IntoAndTable",
     {"--table", "study", "--into", "study"},
     Mode::wrong_usage,
     "",
     {},
     "--into goes with an interview, not with --table"},
    {"NoResults", {"--no-results"}, Mode::interview, "", {}, "", false, false, "", false},
    {"TheStudysMode",
     {"--ask-again", "--no-results", "--into", "D:\\Study"},
     Mode::interview,
     "",
     {},
     "",
     false,
     true,
     "D:\\Study",
     false},
    {"NoResultsAndSummary",
     {"--summary", "study", "--no-results"},
     Mode::wrong_usage,
     "",
     {},
     "--no-results goes with an interview, not with --summary"},
    {"ShortHelp", {"-h"}, Mode::help, "", {}, ""},
    {"HelpWinsOverTheRest", {"-o", "a.txt", "--version", "--help"}, Mode::help, "a.txt", {}, ""},
    {"VersionWinsOverATable", {"--table", "a.txt", "--version"}, Mode::version, "", {}, ""},
};

// The fixture keeps no state of its own; it only gives each test its row through GetParam().
class CommandLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLines, AreReadAsGnuProgramsReadThem) {
  const LineCase& c = GetParam();
  const CommandLine line = parse_command_line(c.args);
  // These checks do not stop at the first failure, so one run shows each field that differs.
  EXPECT_EQ(line.mode, c.mode);
  // Compared in every mode, so an accepted line that leaves a mistake behind fails as well.
  EXPECT_EQ(line.mistake, c.mistake);
  // After a mistake the remaining fields are left open: TwoOutputs lists an empty output although
  // a.txt was given before the second option. Help and version are compared in full:
  // HelpWinsOverTheRest expects the output a.txt, while VersionWinsOverATable expects no files
  // although a.txt was typed.
  if (c.mode != Mode::wrong_usage) {
    EXPECT_EQ(line.output, c.output);
    EXPECT_EQ(line.files, c.files);
    EXPECT_EQ(line.replace, c.replace);
    EXPECT_EQ(line.ask_again, c.ask_again);
    EXPECT_EQ(line.into, c.into);
    EXPECT_EQ(line.show_results, c.show_results);
  }
}

// The row's name replaces the default index, so a test reads
// CommandLine/CommandLines.AreReadAsGnuProgramsReadThem/TwoOutputs and can be picked out with a
// filter.
INSTANTIATE_TEST_SUITE_P(CommandLine, CommandLines, ::testing::ValuesIn(kLines),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace vesk42
