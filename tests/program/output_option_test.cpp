// The -o option as an operator meets it: every spelling, a folder part, replacing, a failed save
// named as given, and a second -o refused.
#include <array>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/child_process.hpp"
#include "support/program_under_test.hpp"
#include "support/requirements.hpp"
#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {

namespace fs = std::filesystem;

// Takes `input` with plain newlines and converts it itself, so callers pass unconverted text. What
// comes back is not converted: expected output and records need platform_text before they are
// compared.
Finished run(const std::vector<std::string>& args, const fs::path& dir, const std::string& input) {
  std::vector<std::string> command = program_command();
  command.insert(command.end(), args.begin(), args.end());
  return run_to_end(command, dir, platform_text(input));
}

const std::string kInput = ordinary_input();

// Each spelling gets a folder of its own. In a shared one the second run would find p1.txt already
// there and, without --replace, be refused with status 1.
TEST(Output, EverySpellingSavesTheOrdinaryRunThere) {
  const std::vector<std::vector<std::string>> spellings{
      {"-o", "p1.txt"}, {"-op1.txt"}, {"--output=p1.txt"}, {"--output", "p1.txt"}};
  for (const auto& args : spellings) {
    ScratchDir dir;
    const Finished got = run(args, dir.path(), kInput);
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.out, platform_text(ordinary_dialogue()));
    EXPECT_EQ(got.err, saved_line("p1.txt"));
    EXPECT_EQ(read_file(dir.path() / "p1.txt"), platform_text(ordinary_record()));
    // The exact listing also shows that -o takes the place of the usual vesk42result.txt and that
    // the save leaves no helper file behind.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"p1.txt"});
  }
}

TEST(Output, TheSavedLineShowsTheNameAsEveryDiagnosticDoes) {
  VESK42_ONLY_ON_LINUX("a tab in a file name");
  ScratchDir dir;
  const Finished got = run({"-o", "p\t1.txt"}, dir.path(), kInput);
  EXPECT_EQ(got.status, 0) << got.err;
  // The file's name holds a real tab, while the message shows a backslash and a t inside $'...',
  // so the diagnostic stays on one line and can be pasted into a shell.
  EXPECT_EQ(got.err, saved_line("$'p\\t1.txt'"));
  EXPECT_EQ(read_file(dir.path() / "p\t1.txt"), ordinary_record());
}

TEST(Output, ANameATableWouldLeaveOutIsToldBeforeTheFirstQuestion) {
  // A study's table takes a folder's *.txt files: a record saved under another name is kept, and
  // the operator learns before the first question that the table will pass it over.
  struct Case {
    // `told` is whether the note is expected. Only the last extension counts, in any case:
    // p017.txt.bak ends in .bak and is told, P017.TXT is not.
    std::string name;
    bool told;
  };
  for (const auto& [name, told] : std::vector<Case>{{"p017.dat", true},
                                                    {"p017", true},
                                                    {"p017.txt.bak", true},
                                                    {"P017.TXT", false},
                                                    {"p017.Txt", false}}) {
    SCOPED_TRACE(name);
    ScratchDir dir;
    // Joining stderr to stdout puts both in one text, so the test can check where the note and the
    // saved line fall within the dialogue. Through exec the status is the program's own.
    const Finished got = shell_run(dir.path(), "exec \"$@\" -o '" + name + "' 2>&1");
    EXPECT_EQ(got.status, 0) << got.out;
    const std::string note =
        told
            ? "vesk42: " + name + " is not named *.txt: a --table of its folder will leave it out\n"
            : "";
    // The saved line comes after the report, before the exit prompt.
    std::string dialogue = note + ordinary_dialogue();
    // rfind picks the last prompt, and the line goes in ahead of that prompt's leading newline.
    // The text is converted only after this, so the inserted line gets the platform's line ends
    // too.
    dialogue.insert(dialogue.rfind("\nPlease press ENTER"), "vesk42: saved " + name + "\n");
    EXPECT_EQ(got.out, platform_text(dialogue));
    EXPECT_EQ(read_file(dir.path() / name), platform_text(ordinary_record()));
    // Told again when the record is replaced: the table passes the new one over as well.
    const Finished replaced = shell_run(dir.path(), "exec \"$@\" --replace -o '" + name + "' 2>&1");
    // Runs in the same folder on the record just saved, which only --replace allows; the expected
    // text is the same, note included.
    EXPECT_EQ(replaced.status, 0) << replaced.out;
    EXPECT_EQ(replaced.out, platform_text(dialogue));
  }
}

TEST(Output, AFolderPartAndTheUsualFileLeftAlone) {
  ScratchDir dir;
  fs::create_directory(dir.path() / "study");
  write_file(dir.path() / "vesk42result.txt", kEarlier);
  const Finished got = run({"-o", "study/p017.txt"}, dir.path(), kInput);
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.err, saved_line("study/p017.txt"));
  EXPECT_EQ(read_file(dir.path() / "study/p017.txt"), platform_text(ordinary_record()));
  EXPECT_EQ(read_file(dir.path() / "vesk42result.txt"), kEarlier);
  if (!program_is_for_windows()) {
    // An exact match with mode 0600: one extra bit for group or others fails it.
    EXPECT_EQ(fs::status(dir.path() / "study/p017.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write)
        << "a new result is private";
  }
}

TEST(Output, ReplacingKeepsTheModeAndFollowsLinks) {
  VESK42_ONLY_ON_LINUX("POSIX modes and links; Windows keeps its attributes through ReplaceFileW");
  ScratchDir dir;
  fs::create_directory(dir.path() / "study");
  write_file(dir.path() / "real.txt", kEarlier);
  fs::permissions(dir.path() / "real.txt",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The target is resolved from the link's own folder, so ../real.txt seen from study is the
  // real.txt above. Its mode, 0640, differs from a new record's 0600, so a save that lost the old
  // mode would show.
  fs::create_symlink("../real.txt", dir.path() / "study/p017.txt");
  const Finished got = run({"--output=study/p017.txt", "--replace"}, dir.path(), kInput);
  EXPECT_EQ(got.status, 0) << got.err;
  // is_symlink looks at the link itself. A rename onto the link's name would leave a plain file
  // here and the earlier text in real.txt.
  EXPECT_TRUE(fs::is_symlink(dir.path() / "study/p017.txt"));
  EXPECT_EQ(read_file(dir.path() / "real.txt"), ordinary_record());
  EXPECT_EQ(fs::status(dir.path() / "real.txt").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(Output, AFailedSaveNamesTheFileGiven) {
  ScratchDir dir;
  const Finished got = run({"-o", "gone/p017.txt"}, dir.path(), kInput);
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(without_rescue(got.err),
            platform_text("vesk42: cannot save gone/p017.txt: the folder gone does not exist\n"));
  EXPECT_EQ(got.out, "") << "the respondent was asked for answers that could not be kept";
  // The missing folder is not created on the way to the refusal.
  EXPECT_EQ(dir.entries(), std::vector<std::string>{});
}

TEST(Output, ASecondOneIsWrongUsage) {
  ScratchDir dir;
  // The input is empty because the command line is refused before any question; status 2 marks
  // wrong usage, apart from the 1 of a failed save.
  const Finished got = run({"-o", "a.txt", "-o", "b.txt"}, dir.path(), "");
  EXPECT_EQ(got.status, 2);
  EXPECT_EQ(got.err, platform_text("vesk42: only one -o (--output) may be given\n"
                                   "Try 'vesk42 --help' for more information.\n"));
  EXPECT_EQ(dir.entries(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vesk42::testing
