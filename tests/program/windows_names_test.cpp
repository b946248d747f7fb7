// File names in any script on Windows, at an ANSI code page of Western Europe (1252) and of Japan
// (932): the command line is read in UTF-16, so no name is turned into a look-alike, saved names
// come back in UTF-8, wildcards are expanded by the program, long names and paths are saved, and
// NUL takes a run as /dev/null does.
#include <gtest/gtest.h>
#include <locale.h>
#include <sys/xattr.h>

#include "support/child_process.hpp"
#include "support/program_under_test.hpp"
#include "support/requirements.hpp"
#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {

namespace fs = std::filesystem;

/// A locale of the system Wine runs on, from which it takes its ANSI code page.
struct CodePage {
  std::string name;
  std::string locale;
  /// A name this code page lacks a character of, and the look-alike its "best fit" makes of it.
  std::string name_beyond;
  std::string look_alike;
};

void PrintTo(const CodePage& c, std::ostream* os) {
  *os << c.name;
}

const CodePage kWestern{"CodePage1252", "en_US.UTF-8", "\xC5\x81ukasz.txt", "Lukasz.txt"};
const CodePage kJapanese{"CodePage932", "ja_JP.UTF-8", "Zo\xC3\xAB.txt", "Zoe.txt"};

class WindowsNames : public ::testing::TestWithParam<CodePage> {
 protected:
  void SetUp() override {
    VESK42_ONLY_ON_WINDOWS("Windows hands its programs UTF-16 names; Linux hands them bytes");
    // Without the locale Wine reads the test's UTF-8 arguments as ASCII, and takes another code
    // page.
    const locale_t locale = ::newlocale(LC_ALL_MASK, GetParam().locale.c_str(), nullptr);
    VESK42_REQUIRE(locale != nullptr, "the locale " + GetParam().locale + " (locale-gen)");
    ::freelocale(locale);
  }

  /// The program in the scratch folder with `args`, its locale (and so its code page) `locale`.
  Finished run(const std::vector<std::string>& args, const std::string& input = "") {
    std::vector<std::string> command{"env", "LANG=" + GetParam().locale,
                                     "LC_ALL=" + GetParam().locale};
    for (const std::string& part : program_command()) {
      command.push_back(part);
    }
    command.insert(command.end(), args.begin(), args.end());
    return run_to_end(command, dir(), platform_text(input));
  }

  Finished interview(const std::vector<std::string>& args) { return run(args, ordinary_input()); }

  fs::path dir() const { return scratch_.path(); }

  ScratchDir scratch_;
};

const std::string kPolish =
    "\xC5\x81\xC3\xB3"
    "d\xC5\xBA.txt";                                               // Łódź.txt
const std::string kJapaneseName = "\xE6\x9D\xB1\xE4\xBA\xAC.txt";  // 東京.txt
const std::string kEmoji = "Ana\xF0\x9F\x98\x80.txt";

TEST_P(WindowsNames, ANameIsSavedExactlyAndItsLookAlikeLeftAlone) {
  write_file(dir() / GetParam().look_alike, kEarlier);
  const Finished got = interview({"-o", GetParam().name_beyond});
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(read_file(dir() / GetParam().look_alike), kEarlier) << "another record was replaced";
  EXPECT_EQ(read_file(dir() / GetParam().name_beyond), platform_text(ordinary_record()));
}

TEST_P(WindowsNames, NamesInAnyScriptAreSavedAndTabulatedInUtf8) {
  for (const std::string& name : {kPolish, kJapaneseName, kEmoji}) {
    const Finished saved = interview({"-o", name});
    EXPECT_EQ(saved.status, 0) << name << ": " << saved.err;
  }
  const Finished got = run({"--table", kPolish, kJapaneseName, kEmoji, "missing-" + kPolish});
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.err, platform_text("vesk42: missing-" + kPolish + ": No such file or directory\n"));
  for (const std::string& name : {kPolish, kJapaneseName, kEmoji}) {
    EXPECT_NE(got.out.find("\r\n" + name + ",Mira,Tolvane,"), std::string::npos)
        << name << " is not in the file column as UTF-8:\n"
        << got.out;
  }
}

TEST_P(WindowsNames, WildcardsAreExpandedByTheProgramInNameOrder) {
  fs::create_directories(dir() / "study" / "sub.txt");
  for (const std::string& name : {kPolish, kJapaneseName, std::string("p2.txt"),
                                  std::string("P1.txt"), std::string("notes.md")}) {
    write_file(dir() / "study" / name, platform_text(ordinary_record()));
  }
  write_file(dir() / "study" / "sub.txt" / "p3.txt", platform_text(ordinary_record()));
  // A hidden file is nobody's result, whatever it is named: Wine keeps the attribute in an
  // extended attribute of the file.
  write_file(dir() / "study" / "p4.txt", platform_text(ordinary_record()));
  ASSERT_EQ(::setxattr((dir() / "study" / "p4.txt").c_str(), "user.DOSATTRIB", "0x2", 3, 0), 0);

  const Finished got = run({"--table", "study\\*.txt", "study\\p?.txt", "study\\*.csv"});
  EXPECT_EQ(got.status, 1) << "a pattern that matches nothing is told";
  EXPECT_EQ(got.err, platform_text("vesk42: study\\*.csv: matches no file\n"));
  std::vector<std::string> files;
  for (std::size_t at = got.out.find("\r\n"); at != std::string::npos;) {
    const std::size_t start = at + 2;
    at = got.out.find("\r\n", start);
    if (at != std::string::npos) {
      files.push_back(got.out.substr(start, got.out.find(',', start) - start));
    }
  }
  // Folders and hidden files are left out; letters of either case go together; other scripts
  // come after Latin.
  EXPECT_EQ(files, (std::vector<std::string>{"study\\P1.txt", "study\\p2.txt", "study\\" + kPolish,
                                             "study\\" + kJapaneseName, "study\\P1.txt",
                                             "study\\p2.txt"}));
}

TEST_P(WindowsNames, ANameOf250CharactersIsSavedAndReplaced) {
  const std::string name = std::string(246, 'p') + ".txt";
  const Finished first = interview({"-o", name});
  EXPECT_EQ(first.status, 0) << first.err;
  const Finished second = interview({"--replace", "-o", name});
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(read_file(dir() / name), platform_text(ordinary_record()));
  EXPECT_EQ(entries_of(dir()), std::vector<std::string>{name});
}

TEST_P(WindowsNames, APathLongerThan260CharactersIsSavedAndReplaced) {
  const std::string folders =
      std::string(100, 'a') + "\\" + std::string(100, 'b') + "\\" + std::string(100, 'c');
  fs::create_directories(dir() / std::string(100, 'a') / std::string(100, 'b') /
                         std::string(100, 'c'));
  const std::string path = folders + "\\p017.txt";
  ASSERT_GT(path.size(), 260U);
  for (const bool replacing : {false, true}) {
    const Finished got = replacing ? interview({"--replace", "-o", path}) : interview({"-o", path});
    EXPECT_EQ(got.status, 0) << got.err;
  }
  EXPECT_EQ(read_file(dir() / std::string(100, 'a') / std::string(100, 'b') /
                      std::string(100, 'c') / "p017.txt"),
            platform_text(ordinary_record()));
}

TEST_P(WindowsNames, NulTakesTheRunAndOtherDevicesAreNamed) {
  for (const std::string nul : {"NUL", "nul", "\\\\.\\NUL", "//./nul"}) {
    const Finished got = interview({"-o", nul});
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.out, platform_text(ordinary_dialogue()));
    EXPECT_EQ(got.err, saved_line(nul));
  }
  // Names that only Windows' old rules make the null device: the record would vanish unseen.
  for (const std::string device :
       {"CON", "AUX", "COM1", "nul.txt", "NUL.txt", "nul .txt", "sub\\nul.txt"}) {
    const Finished got = interview({"-o", device});
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.err,
              platform_text("vesk42: cannot save " + device + ": it names a device, not a file\n"));
    EXPECT_EQ(got.out, "") << "refused before the first question";
  }
  EXPECT_EQ(entries_of(dir()), std::vector<std::string>{});
}

TEST_P(WindowsNames, ALongNameEndingInAnEmojiIsSavedAndReplaced) {
  // The hidden name keeps 237 UTF-16 units of it, which would split the emoji's surrogate pair.
  const std::string name = std::string(236, 'a') + "\xF0\x9F\x98\x80.txt";
  for (int run_number = 0; run_number < 2; ++run_number) {
    const Finished got = interview({"--replace", "-o", name});
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.err, saved_line(name));
    EXPECT_EQ(read_file(dir() / name), platform_text(ordinary_record()));
    EXPECT_EQ(entries_of(dir()), std::vector<std::string>{name});
  }
}

TEST_P(WindowsNames, ALinkIsFollowedToTheRecordItLeadsToAndKept) {
  // Saved through a link, the file it leads to is replaced in its own folder, never deleted.
  fs::create_directory(dir() / "records");
  write_file(dir() / "records" / "p017.txt", kEarlier);
  fs::create_symlink("records/p017.txt", dir() / "current.txt");
  const Finished got = interview({"--replace", "-o", "current.txt"});
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(read_file(dir() / "records" / "p017.txt"), platform_text(ordinary_record()));
  EXPECT_TRUE(fs::is_symlink(dir() / "current.txt"));
  EXPECT_EQ(entries_of(dir() / "records"), std::vector<std::string>{"p017.txt"});
}

TEST_P(WindowsNames, AWildcardTakesTheLongNamesItMatchesAndSaysWhenItMatchesNone) {
  const std::string result = platform_text(ordinary_record());
  fs::create_directory(dir() / "study");
  // An editor's backup and a longer extension, whose short 8.3 names Windows also matches.
  for (const char* name : {"p1.txt", "p10.txt", "p2.TXT", "p1.txt~", "c.txtx"}) {
    write_file(dir() / "study" / name, result);
  }
  Finished got = run({"--table", "study\\*.txt"});
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(files_tabled(got.out),
            (std::vector<std::string>{"study\\p1.txt", "study\\p2.TXT", "study\\p10.txt"}));
  got = run({"--table", "study\\*"});
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(files_tabled(got.out).size(), 5U);
  for (const std::string pattern : {"study\\q*.txt", "missing\\*.txt", "stud*\\p1.txt"}) {
    got = run({"--table", pattern});
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.err, platform_text("vesk42: " + pattern + ": matches no file\n"));
  }
}

TEST_P(WindowsNames, ResultsNamedLikeDevicesAreReadAsTheFilesTheyAre) {
  // Any file system holds these names, and a colleague's Linux or Mac makes them.
  const std::string result = platform_text(ordinary_record());
  fs::create_directory(dir() / "study");
  for (const char* name : {"con.txt", "NUL.txt", "aux.txt"}) {
    write_file(dir() / "study" / name, result);
  }
  const Finished got = run({"--table", "study"});
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.err, "");
  EXPECT_EQ(files_tabled(got.out),
            (std::vector<std::string>{"study\\aux.txt", "study\\con.txt", "study\\NUL.txt"}));
}

TEST_P(WindowsNames, AFolderTabledPassesOverHiddenFilesInSilence) {
  // Windows hides a file by its attribute, which Wine keeps where Samba does.
  fs::create_directory(dir() / "study");
  write_file(dir() / "study" / "p1.txt", platform_text(ordinary_record()));
  write_file(dir() / "study" / "notes.doc", "minutes");
  write_file(dir() / "study" / "index.dat", "a tool's own");
  write_file(dir() / "study" / "p2.txt", platform_text(ordinary_record()));  // hidden by its user
  const std::string hidden = "0x2";
  for (const char* name : {"index.dat", "p2.txt"}) {
    VESK42_REQUIRE(::setxattr((dir() / "study" / name).c_str(), "user.DOSATTRIB", hidden.data(),
                              hidden.size(), 0) == 0,
                   "a scratch folder that keeps user attributes");
  }
  const Finished got = run({"--table", "study"});
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.err, platform_text("vesk42: study: left out, not named *.txt: notes.doc\n"));
  EXPECT_EQ(files_tabled(got.out), std::vector<std::string>{"study\\p1.txt"});
}

TEST_P(WindowsNames, ANameEndingInDotsOrSpacesIsTheNameWindowsStores) {
  // Windows drops them as it makes the file: shown, checked and read under the name it keeps.
  fs::create_directory(dir() / "study");
  for (const char* given : {"study\\p1.txt.", "study\\p1.txt . "}) {
    SCOPED_TRACE(given);
    const Finished saved = interview({"-o", given, "--replace"});
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.err, saved_line("study\\p1.txt")) << "no warning that it is not *.txt";
    EXPECT_EQ(read_file(dir() / "study" / "p1.txt"), platform_text(ordinary_record()));
    const Finished tabled = run({"--table", given});
    EXPECT_EQ(tabled.status, 0) << tabled.err;
    EXPECT_EQ(files_tabled(tabled.out), std::vector<std::string>{"study\\p1.txt"});
  }
  EXPECT_EQ(entries_of(dir() / "study"), std::vector<std::string>{"p1.txt"});
}

INSTANTIATE_TEST_SUITE_P(Program, WindowsNames, ::testing::Values(kWestern, kJapanese),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace vesk42::testing
