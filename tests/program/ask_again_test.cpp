// --ask-again as a research assistant meets it: the golden runs give the same bytes as without
// it, and slips typed through a pipe or at a Windows console are asked again until the record
// holds what the respondent meant.
#include <gtest/gtest.h>
#include <iostream>
#include <locale.h>
#include <unistd.h>

#include "support/child_process.hpp"
#include "support/program_under_test.hpp"
#include "support/requirements.hpp"
#include "support/scratch_dir.hpp"
#include "support/terminal_session.hpp"

namespace vesk42::testing {
namespace {

namespace fs = std::filesystem;

// Runs the program in `dir` with `args` after its usual command. Passing `args` replaces the
// default, so a caller with options of its own must list `--ask-again` again. Callers write plain
// `\n` input; `platform_text` is applied here, once.
Finished asked_again(const fs::path& dir, const std::string& input,
                     const std::vector<std::string>& args = {"--ask-again"}) {
  std::vector<std::string> command = program_command();
  command.insert(command.end(), args.begin(), args.end());
  return run_to_end(command, dir, platform_text(input));
}

TEST(AskAgain, TheGoldenRunsWithoutASlipGiveTheSameBytes) {
  for (const std::string name : {"ordinary", "all_three", "all_zero"}) {
    SCOPED_TRACE(name);
    const fs::path fixture = kFixtures / name;
    ScratchDir dir;
    // The input goes through `with_a_word_per_line` first, while the expected output, errors and
    // record are the fixture's own, changed only by `platform_text`.
    const Finished got =
        asked_again(dir.path(), with_a_word_per_line(read_file(fixture / "input")));
    EXPECT_EQ(got.out, platform_text(read_file(fixture / "stdout")));
    // A fixture without a `stderr` file stands for a run that must print no errors at all.
    EXPECT_EQ(got.err, fs::exists(fixture / "stderr") ? platform_text(read_file(fixture / "stderr"))
                                                      : std::string());
    EXPECT_EQ(read_file(dir.path() / "vesk42result.txt"),
              platform_text(read_file(fixture / "vesk42result.txt")));
  }
}

// A study's run that nobody answered makes no record: no respondent's name is in the folder, no
// earlier file is replaced, and the status says nothing was saved. The dialogue is as ever.
TEST(AskAgain, NoInputSavesNothingAndEndsWithStatus1) {
  const fs::path fixture = kFixtures / "no_input";
  // The second command line allows replacing and names the earlier file outright, so the file must
  // survive even where replacing it was asked for.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--ask-again"},
        std::vector<std::string>{"--ask-again", "--replace", "-o", "vesk42result.txt"}}) {
    // Shows 1 or 4, the number of arguments, which tells the two command lines apart in a failure.
    SCOPED_TRACE(args.size());
    ScratchDir dir;
    write_file(dir.path() / "vesk42result.txt", kEarlier);
    const Finished got = asked_again(dir.path(), read_file(fixture / "input"), args);
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.out, platform_text(read_file(fixture / "stdout")));
    EXPECT_EQ(got.err, platform_text("vesk42: the input ended before the first answer; no "
                                     "record was saved\n"));
    EXPECT_EQ(read_file(dir.path() / "vesk42result.txt"), kEarlier);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"vesk42result.txt"});
  }
  // Its names typed, then nothing: nothing answered all the same.
  ScratchDir dir;
  // The input ends after the three opening lines, before Q1. The folder starts empty, so any entry
  // afterwards is a record that should not exist.
  const Finished named = asked_again(dir.path(), "Mira\nTolvane\n13/12/2026\n");
  EXPECT_EQ(named.status, 1);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{});
}

TEST(AskAgain, SlipsThroughAPipeAreAskedAgain) {
  // The slips of the research assistant, each followed by what was meant.
  std::string input = "Mary Ann\n\xE5\xB1\xB1\xE7\x94\xB0 \xE5\xA4\xAA\xE9\x83\x8E\n14/12/2026\n";
  // Four lines are refused (a word, the letter O, a digit with a comma, a decimal) before the
  // full-width 1 is taken as 1.
  input += "no\nO\n1,\n2.5\n\xEF\xBC\x91\n";  // Q1: ... then a full-width 1
  for (int item = 2; item <= 42; ++item) {
    // Q10 refuses 22, -1 and an empty line, then takes 2. The other items get 0, so a slip counted
    // as an answer would shift the later ones and show in the record.
    input += item == 10 ? "22\n-1\n\n2\n" : "0\n";
  }
  // The two ENTERs of the exit prompt.
  input += "\n\n";
  ScratchDir dir;
  const Finished got = asked_again(dir.path(), input, {"--ask-again", "-o", "p004.txt"});
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.err, saved_line("p004.txt"));
  const std::string record = read_file(dir.path() / "p004.txt");
  EXPECT_TRUE(record.starts_with(platform_text(
      "Mary Ann\t\xE5\xB1\xB1\xE7\x94\xB0 \xE5\xA4\xAA\xE9\x83\x8E\t14/12/2026\n \n Q1: ")))
      << record.substr(0, 60);
  EXPECT_NE(record.find(platform_text("my mouth\t0\n")), std::string::npos);
  EXPECT_NE(record.find(platform_text("look forward to\t2\n")), std::string::npos);
  EXPECT_NE(record.find(platform_text("trival things\t1\n")), std::string::npos);
  std::size_t asked = 0;
  // Each search resumes one byte past the last match; without the `++at` it would find the same
  // prompt forever.
  for (std::size_t at = 0;
       (at = got.out.find("Please type 0, 1, 2 or 3.", at)) != std::string::npos; ++at) {
    ++asked;
  }
  EXPECT_EQ(asked, 7U) << "four slips at Q1, three at Q10";
}

/// A code page of the Windows console, which Wine takes from the locale.
struct CodePage {
  // Becomes the test's name suffix, so letters and digits only.
  std::string name;
  std::string locale;
};

void PrintTo(const CodePage& c, std::ostream* os) {
  *os << c.name;
}

class AskedAgain : public ::testing::TestWithParam<CodePage> {};

TEST_P(AskedAgain, AtAConsoleSlipsAreAskedAgainAndTheRecordHoldsWhatWasMeant) {
  VESK42_ONLY_ON_WINDOWS("the Windows console, its code pages and its input method's digits");
  VESK42_REQUIRE(::access("/usr/bin/tmux", X_OK) == 0, "tmux, to give Wine a terminal");
  // Opened only to learn whether the locale is installed (null if not), then freed; the program
  // gets it through the environment below.
  const locale_t locale = ::newlocale(LC_ALL_MASK, GetParam().locale.c_str(), nullptr);
  VESK42_REQUIRE(locale != nullptr, "the locale " + GetParam().locale + " (locale-gen)");
  ::freelocale(locale);
  ScratchDir scratch;
  std::vector<std::string> command{"env", "LANG=" + GetParam().locale,
                                   "LC_ALL=" + GetParam().locale};
  const std::vector<std::string> program = program_command();
  command.insert(command.end(), program.begin(), program.end());
  command.insert(command.end(), {"--ask-again", "-o", "p004.txt"});
  TerminalSession console(command, scratch.path());
  ASSERT_TRUE(console.shows("Please enter your first name")) << console.screen();
  // Three opening lines, then Q1: "no" and "22" are refused and the full-width 2 is taken.
  for (const std::string typed : {"Mary Ann", "\xE5\xB1\xB1\xE7\x94\xB0 \xE5\xA4\xAA\xE9\x83\x8E",
                                  "14/12/2026", "no", "22", "\xEF\xBC\x92"}) {
    console.type(typed);
    console.press({"Enter"});
  }
  ASSERT_TRUE(console.shows(" Q2: ")) << console.screen();
  // Every later item gets 1, so the 2 expected at Q1 can't come from a neighbouring answer.
  for (int item = 2; item <= 42; ++item) {
    console.press({"1", "Enter"});
  }
  ASSERT_TRUE(console.shows("Please press ENTER twice to exit...")) << console.screen();
  // Taken while the program still waits at the exit prompt, so later failure messages can show it.
  const std::string screen = console.screen();
  EXPECT_NE(screen.find("vesk42: saved p004.txt"), std::string::npos) << "where the record went";
  console.press({"Enter", "Enter"});
  EXPECT_EQ(console.wait(), 0) << screen;
  const std::string record = read_file(scratch.path() / "p004.txt");
  // `\r\n` is spelled out because this test runs only for Windows. The expected bytes are UTF-8
  // under both code pages.
  EXPECT_TRUE(
      record.starts_with("Mary Ann\t\xE5\xB1\xB1\xE7\x94\xB0 \xE5\xA4\xAA\xE9\x83\x8E\t"
                         "14/12/2026\r\n \r\n Q1: "))
      << record.substr(0, 60);
  EXPECT_NE(record.find("trival things\t2\r\n"), std::string::npos) << "the full-width 2";
  std::cout << "The console, " << GetParam().name << ":\n" << screen << '\n';
}

// Code page 1252 has no Japanese characters and 932 does, yet the same typed name and full-width
// digit must reach the record under each.
INSTANTIATE_TEST_SUITE_P(RealConsole, AskedAgain,
                         ::testing::Values(CodePage{"CodePage1252", "en_US.UTF-8"},
                                           CodePage{"CodePage932", "ja_JP.UTF-8"}),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace vesk42::testing
