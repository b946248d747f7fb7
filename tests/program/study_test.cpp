// A study with the built program: each run saved under a name of the operator's choosing with -o,
// and every saved run gathered by --table into one CSV table that a real CSV reader takes.
#include <array>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "child_process.hpp"
#include "program_under_test.hpp"
#include "support/requirements.hpp"
#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {

namespace fs = std::filesystem;

// Callers pass input with plain line feeds and this converts it for the platform. What comes back
// in `out` and `err` is left as the program wrote it, so expected texts go through platform_text
// too, except in tests that run on Linux alone.
Finished run(const std::vector<std::string>& args, const fs::path& dir, const std::string& input) {
  std::vector<std::string> command = program_command();
  command.insert(command.end(), args.begin(), args.end());
  return run_to_end(command, dir, platform_text(input));
}

const std::string kInput = read_file(kOrdinary / "input");

TEST(Output, EverySpellingSavesTheOrdinaryRunThere) {
  const std::vector<std::vector<std::string>> spellings{
      {"-o", "p1.txt"}, {"-op1.txt"}, {"--output=p1.txt"}, {"--output", "p1.txt"}};
  // Each spelling gets a folder of its own, so no run meets the p1.txt of the one before. The
  // entries check then also shows that the usual vesk42result.txt was not written beside it.
  for (const auto& args : spellings) {
    ScratchDir dir;
    const Finished got = run(args, dir.path(), kInput);
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.out, platform_text(read_file(kOrdinary / "stdout")));
    EXPECT_EQ(read_file(dir.path() / "p1.txt"),
              platform_text(read_file(kOrdinary / "vesk42result.txt")));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"p1.txt"});
  }
}

// No --replace is given although vesk42result.txt exists: with -o naming another file, the earlier
// result is neither an obstacle nor touched.
TEST(Output, AFolderPartAndTheUsualFileLeftAlone) {
  ScratchDir dir;
  fs::create_directory(dir.path() / "study");
  write_file(dir.path() / "vesk42result.txt", kEarlier);
  const Finished got = run({"-o", "study/p017.txt"}, dir.path(), kInput);
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(read_file(dir.path() / "study/p017.txt"),
            platform_text(read_file(kOrdinary / "vesk42result.txt")));
  EXPECT_EQ(read_file(dir.path() / "vesk42result.txt"), kEarlier);
  if (!program_is_for_windows()) {
    EXPECT_EQ(fs::status(dir.path() / "study/p017.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write)
        << "a new result is private";
  }
}

// The file is given mode 0640 because a new result gets 0600: the group's read bit survives only
// if the old mode is carried over. The link's target is relative to study/, the folder of the
// link, so ../real.txt is the file at the top of the scratch folder.
TEST(Output, ReplacingKeepsTheModeAndFollowsLinks) {
  VESK42_ONLY_ON_LINUX("POSIX modes and links; Windows keeps its attributes through ReplaceFileW");
  ScratchDir dir;
  fs::create_directory(dir.path() / "study");
  write_file(dir.path() / "real.txt", kEarlier);
  fs::permissions(dir.path() / "real.txt",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("../real.txt", dir.path() / "study/p017.txt");
  const Finished got = run({"--output=study/p017.txt", "--replace"}, dir.path(), kInput);
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_TRUE(fs::is_symlink(dir.path() / "study/p017.txt"));
  EXPECT_EQ(read_file(dir.path() / "real.txt"), read_file(kOrdinary / "vesk42result.txt"));
  EXPECT_EQ(fs::status(dir.path() / "real.txt").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(Output, AFailedSaveNamesTheFileGiven) {
  ScratchDir dir;
  const Finished got = run({"-o", "gone/p017.txt"}, dir.path(), kInput);
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.err,
            platform_text("vesk42: cannot save gone/p017.txt: the folder gone does not exist\n"));
  EXPECT_EQ(got.out, "") << "the respondent was asked for answers that could not be kept";
  EXPECT_EQ(dir.entries(), std::vector<std::string>{});
}

// Wrong usage ends with status 2, where a save that cannot be made ends with 1. The input is empty
// because the run should stop at its arguments.
TEST(Output, ASecondOneIsWrongUsage) {
  ScratchDir dir;
  const Finished got = run({"-o", "a.txt", "-o", "b.txt"}, dir.path(), "");
  EXPECT_EQ(got.status, 2);
  EXPECT_EQ(got.err, platform_text("vesk42: only one -o (--output) may be given\n"
                                   "Try 'vesk42 --help' for more information.\n"));
  EXPECT_EQ(dir.entries(), std::vector<std::string>{});
}

/// A run of the ordinary answers shifted by `shift` (mod 4), under the first name `name`.
std::string input_of(const std::string& name, int shift) {
  // The first line holds first name, last name and date, parted by spaces. The two blank lines
  // after the answers are the two ENTERs that the exit prompt asks for.
  std::string input = name + " Tolvane 13/12/2026\n";
  for (int i = 0; i < 42; ++i) {
    // Every answer stays within 0 to 3. Shift 0 gives 0, 3, 2, 1, 0 and so on, shift 1 gives 1, 0,
    // 3, 2, so runs with different shifts answer each question differently.
    input += std::to_string((i * 7 + shift) % 4) + "\n";
  }
  return input + "\n\n";
}

/// What a run showed: its three scores and its three band lines, in the order of the report.
std::vector<std::string> shown(const std::string& out) {
  // Holds the score texts alone, at index 0 for Depression, 1 for Stress and 2 for Anxiety, the
  // order of the table's score columns.
  std::vector<std::string> found;
  for (const char* scale : {"Depression", "Stress", "Anxiety"}) {
    const std::string label = std::string(" Your ") + scale + " scale result is ";
    const auto at = out.find(label) + label.size();
    // Stopping at either line end character keeps a carriage return out of the score when the
    // program is one for Windows.
    found.push_back(out.substr(at, out.find_first_of("\r\n", at) - at));
  }
  return found;
}

TEST(Table, RoundTripThroughARealCsvReader) {
  VESK42_REQUIRE(::access("/usr/bin/python3", X_OK) == 0, "python3, whose csv module reads it");
  ScratchDir dir;
  std::vector<std::string> files;
  std::vector<std::vector<std::string>> scores;
  std::vector<std::string> outs;
  // One plain name, one that a spreadsheet would take for a formula, one whose comma and quotes
  // need CSV quoting, and one with a two-byte UTF-8 character.
  const std::vector<std::string> names{"Ana", "=Bo", "Cy,\"Jr\"", "D\xC3\xB6rte"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string file = "p" + std::to_string(i) + ".txt";
    std::string input = input_of(names[i], static_cast<int>(i));
    if (i == 3) {
      // Two answers mistyped, outside 0 to 3.
      const auto answers = input.find('\n') + 1;
      // The inner find gives the end of the first answer and the outer one the end of the second,
      // whose line feed stays. With shift 3 the replaced text is "3\n2", and the table must then
      // list Q1 and Q2 as out of range.
      input.replace(answers, input.find('\n', input.find('\n', answers) + 1) - answers, "10\n-5");
    }
    const Finished got = run({"-o", file}, dir.path(), input);
    ASSERT_EQ(got.status, 0) << got.err;
    files.push_back(file);
    scores.push_back(shown(got.out));
    outs.push_back(got.out);
  }
  // One of them as a file with the other line end.
  std::string crlf;
  for (const char c : read_file(dir.path() / "p1.txt")) {
    if (c != '\r') {
      crlf += c == '\n' ? std::string(program_is_for_windows() ? "\n" : "\r\n") : std::string(1, c);
    }
  }
  // This has to come before the times are set, since writing the file again would renew its
  // modification time.
  write_file(dir.path() / "p1.txt", crlf);
  // Each file saved at a known moment, 2026-12-13T14:05:22Z and a second more for each.
  for (std::size_t i = 0; i < files.size(); ++i) {
    // The pair is the access time and the modification time, both the same. The third file (i = 2)
    // gets 14:05:24.
    const std::array<timespec, 2> times{
        {{1'797'170'722 + static_cast<long>(i), 0}, {1'797'170'722 + static_cast<long>(i), 0}}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir.path() / files[i]).c_str(), times.data(), 0), 0);
  }

  std::vector<std::string> table_args{"--table"};
  table_args.insert(table_args.end(), files.begin(), files.end());
  const Finished table = run(table_args, dir.path(), "");
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(table.err, "");
  write_file(dir.path() / "table.csv", table.out);

  // Python's csv module, in strict mode, reads it back: one line per row, a field per column.
  ChildProcess reader({"/usr/bin/python3", "-c",
                       "import csv, sys\n"
                       "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                       "    for row in csv.reader(f, strict=True):\n"
                       "        print('|'.join([row[0], row[1], row[46], row[47], row[48], "
                       "row[49], row[50], row[51], row[52], row[53], row[54], str(len(row))]))\n",
                       (dir.path() / "table.csv").string()},
                      dir.path());
  reader.close_input();
  ASSERT_EQ(reader.wait(), 0) << reader.err();
  std::string want =
      "file|first_name|depression|stress|anxiety|depression_band|stress_band|anxiety_band|saved|"
      "out_of_range|stopped_at|55\n";
  const std::vector<std::string> defused{"Ana", "'=Bo", "Cy,\"Jr\"", "D\xC3\xB6rte"};
  for (std::size_t i = 0; i < files.size(); ++i) {
    want += files[i] + "|" + defused[i] + "|" + scores[i][0] + "|" + scores[i][1] + "|" +
            scores[i][2] + "|";
    // The bands the run showed, in the names the table uses.
    const std::string& run_out = outs[i];
    for (const char* scale : {"DEPRESSION", "STRESS", "ANXIETY"}) {
      for (const char* band : {"Extremely Severe", "Severe", "Moderate", "Mild", "Normal"}) {
        const std::string line =
            std::string(band) + (std::string(band) == "Normal" ? " - NO " : " ") + scale;
        // The line feed and space in front tie the match to the start of a line: without them
        // "Severe STRESS" would also be found inside "Extremely Severe STRESS". A Normal band
        // reads "Normal - NO STRESS". If no band matches, the field stays empty and the final
        // comparison fails.
        if (run_out.find("\n " + line) != std::string::npos) {
          want += band;
          break;
        }
      }
      want += "|";
    }
    want +=
        "2026-12-13T14:05:2" + std::to_string(2 + i) + "Z|" + (i == 3 ? "Q1 Q2" : "") + "||55\n";
  }
  EXPECT_EQ(reader.out(), want);
}

// One way a file can be unusable. `name` also becomes the end of the test's name, so it must be
// unique and made of letters and digits.
struct BadFile {
  std::string name;
  std::function<void(const fs::path&)> make;  ///< makes "bad" in the folder
  std::string told;                           ///< after "vesk42: bad: "
};

// GoogleTest finds this by argument-dependent lookup and shows the case by its name in place of
// the object's bytes.
void PrintTo(const BadFile& c, std::ostream* os) {
  *os << c.name;
}

class TableOfBadFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(TableOfBadFiles, AreToldLeftOutAndTheOthersStillTabulated) {
  ScratchDir dir;
  ASSERT_EQ(run({"-o", "good.txt"}, dir.path(), kInput).status, 0);
  GetParam().make(dir.path());
  // The good file stands on both sides of the bad one, which shows that the run goes on after the
  // bad file and that a file given twice gets two rows. The status is still 1.
  const Finished got = run({"--table", "good.txt", "bad", "good.txt"}, dir.path(), "");
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.err, platform_text("vesk42: bad: " + GetParam().told + "\n"));
  // The header and both rows of the good file, and nothing of the bad one.
  std::size_t rows = 0;
  // Rows end in CR LF on every platform, so the count needs no platform_text. Stepping by 2 moves
  // past the pair just found.
  for (std::size_t at = 0; (at = got.out.find("\r\n", at)) != std::string::npos; at += 2) {
    ++rows;
  }
  EXPECT_EQ(rows, 3U) << got.out;
  EXPECT_EQ(got.out.find("bad,"), std::string::npos);
}

std::string good() {
  return platform_text(read_file(kOrdinary / "vesk42result.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, TableOfBadFiles,
    ::testing::Values(
        BadFile{"Missing", [](const fs::path&) {}, "No such file or directory"},
        BadFile{"Truncated",
                [](const fs::path& d) {
                  // The cut keeps " Q14" and drops the colon after it, so the line is there but
                  // its label is incomplete.
                  write_file(d / "bad", good().substr(0, good().find(" Q14: ") + 4));
                },
                "not a result file (line 29: not the label of Q14 as the questionnaire has it); "
                "left out"},
        BadFile{"NotAResult", [](const fs::path& d) { write_file(d / "bad", "hello\n"); },
                "not a result file (line 1: not a first name, a last name and a date separated by "
                "tabs); left out"},
        BadFile{"Inconsistent",
                [](const fs::path& d) {
                  std::string text = good();
                  // The first "result is 27" is the Depression score, and 12 is the length of that
                  // text. The answers are left as they were and still add up to 27, so only the
                  // check of score against answers can notice the change.
                  text.replace(text.find("result is 27"), 12, "result is 7");
                  write_file(d / "bad", text);
                },
                "line 92: inconsistent: the Depression score is 7, but its answers add up to 27"}),
    [](const auto& test) { return test.param.name; });

TEST(Table, WithoutAFileIsWrongUsage) {
  ScratchDir dir;
  const Finished got = run({"--table"}, dir.path(), "");
  EXPECT_EQ(got.status, 2);
  EXPECT_EQ(got.err, platform_text("vesk42: --table needs at least one result file or folder\n"
                                   "Try 'vesk42 --help' for more information.\n"));
  EXPECT_EQ(got.out, "");
}

}  // namespace
}  // namespace vesk42::testing
