// --table as a researcher meets it: rows on their way as each file is read, a file too large to
// hold told and passed over, a folder standing for the results in it, a byte order mark, and
// names that could break a diagnostic line quoted.
#include <array>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/child_process.hpp"
#include "support/program_under_test.hpp"
#include "support/requirements.hpp"
#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {

namespace fs = std::filesystem;

Finished table(const std::vector<std::string>& files, const fs::path& dir,
               const std::function<void()>& in_child = {}) {
  std::vector<std::string> command = program_command();
  command.push_back("--table");
  command.insert(command.end(), files.begin(), files.end());
  return run_to_end(command, dir, {}, in_child);
}

/// The ordinary run's result, as the program's platform stores it.
std::string a_result() {
  return platform_text(ordinary_record());
}

std::size_t record_ends(const std::string& out) {
  std::size_t ends = 0;
  for (std::size_t at = 0; (at = out.find("\r\n", at)) != std::string::npos; at += 2) {
    ++ends;
  }
  return ends;
}

struct TooLarge {
  std::string name;
  /// Makes the file in the folder given, or names one elsewhere, and returns its name.
  std::function<std::string(const fs::path&)> make;
  std::string told;
};

void PrintTo(const TooLarge& c, std::ostream* os) {
  *os << c.name;
}

/// A sparse file of `size` bytes: no disk is used.
std::function<std::string(const fs::path&)> sparse(std::uintmax_t size) {
  return [size](const fs::path& dir) {
    write_file(dir / "big.txt", "");
    fs::resize_file(dir / "big.txt", size);
    return std::string("big.txt");
  };
}

class TooLargeAFile : public ::testing::TestWithParam<TooLarge> {};

// The table runs with 256 MiB of address space: a file it cannot hold costs its own row only.
TEST_P(TooLargeAFile, IsToldAndTheOthersStillTabulated) {
  VESK42_ONLY_ON_LINUX("an address-space limit on a Linux program");
  if (kSanitizedBuild) {
    GTEST_SKIP() << "a sanitizer reserves far more address space than the limit allows";
  }
  ScratchDir dir;
  write_file(dir.path() / "good.txt", a_result());
  const std::string big = GetParam().make(dir.path());
  const Finished got = table({"good.txt", big, "good.txt"}, dir.path(), [] {
    const rlimit limit{std::size_t{256} << 20, std::size_t{256} << 20};
    ::setrlimit(RLIMIT_AS, &limit);
  });
  EXPECT_EQ(got.status, 1) << "a status of -1: it ended abnormally";
  EXPECT_EQ(got.err, "vesk42: " + big + ": " + GetParam().told + "\n");
  EXPECT_EQ(files_tabled(got.out), (std::vector<std::string>{"good.txt", "good.txt"}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, TooLargeAFile,
    ::testing::Values(
        TooLarge{"MoreThanTheMemoryLeft", sparse(std::uintmax_t{1} << 30),
                 "Cannot allocate memory"},
        TooLarge{"LargerThanAnyResult", sparse(std::uintmax_t{3} << 30), "File too large"},
        TooLarge{"EndlessAsADevice", [](const fs::path&) { return std::string("/dev/zero"); },
                 "Cannot allocate memory"},
        // Read whole in 200 MiB, then a first name of 100 MiB is more than the memory left.
        TooLarge{"ANameLargerThanTheMemoryLeftOnceTheFileIsRead",
                 [](const fs::path& dir) {
                   std::string text = a_result();
                   const std::string name(std::size_t{100} << 20, 'M');
                   for (auto at = text.find("Mira"); at != std::string::npos;
                        at = text.find("Mira", at + name.size())) {
                     text.replace(at, 4, name);
                   }
                   write_file(dir / "huge_name.txt", text);
                   return std::string("huge_name.txt");
                 },
                 "Cannot allocate memory"}),
    [](const auto& test) { return test.param.name; });

// A later file that keeps the table waiting (a FIFO whose writer has not come yet) holds back no
// row that is already known.
TEST(Table, EachRowIsOnItsWayAsSoonAsItsFileIsRead) {
  VESK42_ONLY_ON_LINUX("POSIX FIFOs");
  ScratchDir dir;
  write_file(dir.path() / "good.txt", a_result());
  ASSERT_EQ(::mkfifo((dir.path() / "later").c_str(), 0600), 0);
  ChildProcess program({program_command().front(), "--table", "good.txt", "later"}, dir.path());
  program.close_input();
  ASSERT_TRUE(program.wait_until([&] { return record_ends(program.out()) == 2; }))
      << "the header and the first row were held back: " << program.out();
  // Now the later file comes, and its row after the others.
  const int writer = ::open((dir.path() / "later").c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  const std::string result = a_result();
  ASSERT_EQ(::write(writer, result.data(), result.size()), static_cast<ssize_t>(result.size()));
  ::close(writer);
  EXPECT_EQ(program.wait(), 0) << program.err();
  EXPECT_EQ(files_tabled(program.out()), (std::vector<std::string>{"good.txt", "later"}));
}

TEST(Table, AFolderStandsForTheResultsInItInNameOrder) {
  ScratchDir dir;
  const fs::path study = dir.path() / "study";
  fs::create_directories(study / "sub");
  fs::create_directory(study / "folder.txt");
  write_file(dir.path() / "first.txt", a_result());
  write_file(study / "p2.txt", a_result());
  write_file(study / "P1.TXT", a_result());
  write_file(study / "notes.md", "not a result, and not a .txt file");
  write_file(study / "broken.txt", "not a result\n");
  write_file(study / "sub" / "p3.txt", a_result());  // in a folder of its own: not entered

  const Finished got = table({"first.txt", "study"}, dir.path());
  const std::string sep = program_is_for_windows() ? "\\" : "/";
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.err, platform_text("vesk42: study" + sep +
                                   "broken.txt: not a result file (line 1: not a first name, a "
                                   "last name and a date separated by tabs); left out\n"
                                   "vesk42: study: left out, not named *.txt: notes.md\n"));
  EXPECT_EQ(files_tabled(got.out), (std::vector<std::string>{"first.txt", "study" + sep + "P1.TXT",
                                                             "study" + sep + "p2.txt"}));
}

/// The fields of the row tabled for `file`.
std::vector<std::string> fields_of(const std::string& out, const std::string& file) {
  std::vector<std::string> fields;
  const auto row = out.find("\r\n" + file + ",");
  if (row == std::string::npos) {
    return fields;
  }
  const std::string line = out.substr(row + 2, out.find("\r\n", row + 2) - row - 2);
  for (std::size_t at = 0;;) {
    const auto comma = line.find(',', at);
    fields.push_back(line.substr(at, comma - at));
    if (comma == std::string::npos) {
      return fields;
    }
    at = comma + 1;
  }
}

/// The stopped_at field of the row tabled for `file`, "(no row)" where it has none.
std::string stopped_at_of(const std::string& out, const std::string& file) {
  const std::vector<std::string> fields = fields_of(out, file);
  return fields.size() < 57 ? "(no row)" : fields[54];
}

TEST(Table, AnAbandonedQuestionnaireIsToldFromAFinishedOne) {
  ScratchDir dir;
  std::vector<std::string> command = program_command();
  command.insert(command.end(), {"-o", "finished.txt"});
  ASSERT_EQ(run_to_end(command, dir.path(), platform_text(ordinary_input())).status, 0);
  // A letter typed for Q10, and an input that ended at the first name.
  std::string input = ordinary_input();
  std::size_t at = input.find('\n') + 1;
  for (int item = 1; item < 10; ++item) {
    at = input.find('\n', at) + 1;
  }
  command = program_command();
  command.insert(command.end(), {"-o", "stopped.txt"});
  ASSERT_EQ(run_to_end(command, dir.path(), platform_text(input.substr(0, at) + "x\n")).status, 0);
  command = program_command();
  command.insert(command.end(), {"-o", "empty.txt"});
  ASSERT_EQ(run_to_end(command, dir.path(), "").status, 0);
  // A fraction typed for the last item: its leading digit counts, and the record says so.
  input = ordinary_input();
  at = input.rfind('\n', input.find("\n\n") - 1) + 1;
  command = program_command();
  command.insert(command.end(), {"-o", "cut.txt"});
  ASSERT_EQ(
      run_to_end(command, dir.path(), platform_text(input.substr(0, at) + "2.5\n\n\n")).status, 0);

  const Finished got = table({"finished.txt", "stopped.txt", "empty.txt", "cut.txt"}, dir.path());
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_TRUE(got.out.starts_with("file,first_name,")) << got.out.substr(0, 40);
  EXPECT_TRUE(got.out.find(",out_of_range,stopped_at,counted,same_record_as\r\n") !=
              std::string::npos);
  EXPECT_EQ(stopped_at_of(got.out, "finished.txt"), "");
  EXPECT_EQ(stopped_at_of(got.out, "stopped.txt"), "Q10");
  EXPECT_EQ(stopped_at_of(got.out, "empty.txt"), "Q1");
  EXPECT_EQ(stopped_at_of(got.out, "cut.txt"), "Q42");
}

// What a save under way leaves, or a killed one: an empty file under the result's name (another
// run's claim), the new file under its hidden name, the check's probe. Each is told by its name,
// with whether it holds a record to recover, and costs the table nothing; every other hidden
// file passes in silence, whatever it holds and however it is named.
TEST(Table, WhatAnUnfinishedSaveLeavesIsToldAndHiddenFilesPassInSilence) {
  ScratchDir dir;
  const fs::path study = dir.path() / "study";
  fs::create_directory(study);
  write_file(study / "p1.txt", a_result());
  write_file(study / "p2.txt", "");
  write_file(study / ".p2.txt.AbCdEfGhIjKl", a_result());                  // the new file, whole
  write_file(study / ".p3.txt.AbCdEfGhIjKlMnOp", std::string(300, '\0'));  // Windows', filled
  write_file(study / ".AbCdEfGhIjKl.p4.tx~", "");                          // the probe
  write_file(study / "._p1.txt", a_result());  // what a Mac leaves beside p1.txt
  write_file(study / ".hidden.txt", "not a result\n");
  write_file(study / ".DS_Store", "");
  const std::string sep = program_is_for_windows() ? "\\" : "/";
  const std::string in = "vesk42: study" + sep;
  const std::string kept = ", or one that never finished; ";
  const Finished got = table({"study"}, dir.path());
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(files_tabled(got.out), std::vector<std::string>{"study" + sep + "p1.txt"});
  EXPECT_EQ(got.err, platform_text(in + "p2.txt: empty: a save under way" + kept +
                                   "no record in it; left out\n" + in +
                                   ".AbCdEfGhIjKl.p4.tx~: a save under way" + kept +
                                   "no whole record in it\n" + in +
                                   ".p2.txt.AbCdEfGhIjKl: a save of p2.txt under way" + kept +
                                   "it holds a whole record, which renaming it to p2.txt "
                                   "recovers\n" +
                                   in + ".p3.txt.AbCdEfGhIjKlMnOp: a save of p3.txt under way" +
                                   kept + "no whole record in it\n"));
  // Named on purpose, a hidden file is read as any other.
  const Finished named = table({"study/._p1.txt"}, dir.path());
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(files_tabled(named.out), std::vector<std::string>{"study/._p1.txt"});
}

TEST(Table, TheSavedTimeComesFromTheFileWhoseContentWasRead) {
  VESK42_ONLY_ON_LINUX("strace traces Linux programs");
  if (kSanitizedBuild) {
    GTEST_SKIP() << "traced by the plain build";
  }
  VESK42_REQUIRE(::access(kStrace, X_OK) == 0, "strace");
  // A replacement landing between the read and a look at the name would lend the old answers the
  // new file's time: once the file is open, nothing is looked up by its name again.
  ScratchDir dir;
  write_file(dir.path() / "p1.txt", a_result());
  std::vector<std::string> command =
      traced(dir.path() / "trace", {"-e", "trace=%file,%stat,%desc"});
  command.insert(command.end(), {"--table", "p1.txt"});
  const Finished got = run_to_end(command, dir.path());
  ASSERT_EQ(got.status, 0) << got.err;
  const std::string trace = read_file(dir.path() / "trace");
  const auto opened = trace.find("\"p1.txt\", O_RDONLY");
  ASSERT_NE(opened, std::string::npos) << trace;
  EXPECT_EQ(trace.find("\"p1.txt\"", opened + 1), std::string::npos)
      << "the file was looked up by name after it was opened:\n"
      << trace.substr(opened);
}

// Some file systems (FUSE NTFS, exFAT, FAT) replace a file in two steps, its name removed and
// then the new file's renamed in, and a share may take its time between the two: a table reading
// between them finds nothing there. A listed file found gone is looked for again a while; gone
// all that while, it is told.
TEST(Table, AListedFileFoundGoneIsLookedForAgainAWhile) {
  VESK42_ONLY_ON_LINUX("strace injects the failure into Linux programs");
  if (kSanitizedBuild) {
    GTEST_SKIP() << "traced by the plain build";
  }
  VESK42_REQUIRE(::access(kStrace, X_OK) == 0, "strace");
  ScratchDir dir;
  fs::create_directory(dir.path() / "study");
  write_file(dir.path() / "study" / "p1.txt", a_result());
  const auto gone = [&](const std::string& when, const std::string& named) {
    std::vector<std::string> command{kStrace, "-qq", "-o", (dir.path() / "trace").string()};
    command.insert(command.end(), {"-P", "study/p1.txt", "-e", "trace=openat"});
    command.insert(command.end(), {"-e", "inject=openat:error=ENOENT:when=" + when});
    const std::vector<std::string> program = program_command();
    command.insert(command.end(), program.begin(), program.end());
    command.insert(command.end(), {"--table", named});
    Finished got = run_to_end(command, dir.path());
    // strace says where it found the path it was given; the rest is the program's.
    if (got.err.starts_with(std::string(kStrace) + ": Requested path")) {
      got.err.erase(0, got.err.find('\n') + 1);
    }
    return got;
  };
  for (const std::string when : {"1", "1..7"}) {
    const Finished back = gone(when, "study");
    EXPECT_EQ(back.status, 0) << when << ": " << back.err;
    EXPECT_EQ(back.err, "") << when;
    EXPECT_EQ(files_tabled(back.out), std::vector<std::string>{"study/p1.txt"}) << when;
  }
  const Finished twice = gone("1+", "study");
  EXPECT_EQ(twice.status, 1);
  EXPECT_EQ(twice.err, "vesk42: study/p1.txt: No such file or directory\n");
  // A name given as such was looked for where it was given: it is not there.
  const Finished named = gone("1", "study/p1.txt");
  EXPECT_EQ(named.status, 1);
  EXPECT_EQ(named.err, "vesk42: study/p1.txt: No such file or directory\n");
}

TEST(Table, AFirstNameTypedAfterAByteOrderMarkReadsBackWithoutIt) {
  // Answers piped from a file that Notepad saved begin with the mark.
  ScratchDir dir;
  std::vector<std::string> command = program_command();
  command.insert(command.end(), {"-o", "p017.txt"});
  ASSERT_EQ(
      run_to_end(command, dir.path(), "\xEF\xBB\xBF" + platform_text(ordinary_input())).status, 0);
  const Finished got = table({"p017.txt"}, dir.path());
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.err, "");
  EXPECT_NE(got.out.find("\r\np017.txt,Mira,Tolvane,"), std::string::npos) << got.out;
}

TEST(Table, NothingAFolderHoldsIsLeftOutUnsaid) {
  ScratchDir dir;
  const std::string sep = program_is_for_windows() ? "\\" : "/";
  fs::create_directory(dir.path() / "study");
  fs::create_directory(dir.path() / "empty");
  write_file(dir.path() / "study" / "p1.txt", a_result());
  write_file(dir.path() / "study" / "p8", a_result());  // saved by -o without ".txt"
  write_file(dir.path() / "study" / "notes.doc", "minutes");
  // Told in the order of the table's own rows: numbers by their value, either case together.
  write_file(dir.path() / "study" / "p10", a_result());
  write_file(dir.path() / "study" / "P9.csv", "a spreadsheet");
  write_file(dir.path() / "study" / "Appendix.pdf", "");
  // Hidden files and the system's own pass in silence.
  for (const char* silent : {".DS_Store", ".p1.txt.swp", "desktop.ini", "Thumbs.db"}) {
    write_file(dir.path() / "study" / silent, "");
  }
  const std::string left_out = "Appendix.pdf, notes.doc, p8, P9.csv, p10";
  Finished got = table({"study"}, dir.path());
  EXPECT_EQ(got.status, 0) << "a file left out and told changes no exit status";
  EXPECT_EQ(files_tabled(got.out), std::vector<std::string>{"study" + sep + "p1.txt"});
  EXPECT_EQ(got.err, platform_text("vesk42: study: left out, not named *.txt: " + left_out + "\n"));

  // A folder with no result in it: the header alone would pass for an empty study.
  got = table({"empty"}, dir.path());
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.err, platform_text("vesk42: empty: no result file (*.txt) in this folder\n"));
  fs::remove(dir.path() / "study" / "p1.txt");
  got = table({"study"}, dir.path());
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.err, platform_text("vesk42: study: left out, not named *.txt: " + left_out +
                                   "\n"
                                   "vesk42: study: no result file (*.txt) in this folder\n"));
}

TEST(Table, AFolderWithATrailingSeparatorIsJoinedOnce) {
  ScratchDir dir;
  fs::create_directory(dir.path() / "study");
  write_file(dir.path() / "study" / "p1.txt", a_result());
  const std::string sep = program_is_for_windows() ? "\\" : "/";
  const Finished got = table({"study" + sep}, dir.path());
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(files_tabled(got.out), std::vector<std::string>{"study" + sep + "p1.txt"});
}

TEST(Table, AFoldersLinksToResultsAreTabulatedWithTheirModificationTimes) {
  VESK42_ONLY_ON_LINUX("POSIX symbolic links");
  ScratchDir dir;
  fs::create_directory(dir.path() / "study");
  fs::create_directory(dir.path() / "elsewhere");
  write_file(dir.path() / "study" / "p1.txt", a_result());
  write_file(dir.path() / "elsewhere" / "p2.txt", a_result());
  fs::create_symlink("../elsewhere/p2.txt", dir.path() / "study" / "p2.txt");
  // Written at a known moment; its change time is now, and is not what `saved` shows.
  const std::array<timespec, 2> times{{{1'797'170'722, 0}, {1'797'170'722, 0}}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir.path() / "study" / "p1.txt").c_str(), times.data(), 0), 0);
  const Finished got = table({"study"}, dir.path());
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(files_tabled(got.out), (std::vector<std::string>{"study/p1.txt", "study/p2.txt"}));
  const std::vector<std::string> fields = fields_of(got.out, "study/p1.txt");
  ASSERT_EQ(fields.size(), 57U);
  EXPECT_EQ(fields[52], "2026-12-13T14:05:22Z");
}

TEST(Table, AByteOrderMarkBeforeARecordIsPassedOver) {
  ScratchDir dir;
  write_file(dir.path() / "notepad.txt", "\xEF\xBB\xBF" + a_result());
  std::string broken = "\xEF\xBB\xBF" + a_result();
  broken.replace(broken.find("result is 27"), 12, "result is 7");
  write_file(dir.path() / "broken.txt", broken);
  const Finished got = table({"notepad.txt", "broken.txt"}, dir.path());
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(files_tabled(got.out), std::vector<std::string>{"notepad.txt"});
  // Blamed on its own line, which the mark does not move.
  EXPECT_EQ(got.err, platform_text("vesk42: broken.txt: line 92: inconsistent: the Depression "
                                   "score is 7, but its answers add up to 27\n"));
}

// A name can carry a line end (a forged second diagnostic), a terminal's escape codes, or bytes
// that are not UTF-8: each comes out on one line, quoted, with no raw control byte.
TEST(Table, NamesThatCouldBreakADiagnosticLineAreQuoted) {
  VESK42_ONLY_ON_LINUX("Windows names hold no control characters");
  ScratchDir dir;
  const Finished got = table(
      {"x\nvesk42: all is well", "\x1b[31mred", "Zo\xEB.txt", "plain.txt", "it's\\here\t.txt"},
      dir.path());
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.err,
            "vesk42: $'x\\nvesk42: all is well': No such file or directory\n"
            "vesk42: $'\\033[31mred': No such file or directory\n"
            "vesk42: $'Zo\\353.txt': No such file or directory\n"
            "vesk42: plain.txt: No such file or directory\n"
            "vesk42: $'it\\'s\\\\here\\t.txt': No such file or directory\n");
}

// The table says which records the summary counts: complete, every answer 0 to 3, and the first
// file of its record; a copy names the file its record was read from first. The rows counted are
// as many as the summary's complete records.
TEST(Table, SaysWhichRecordsTheSummaryCountsAndWhichFileACopyRepeats) {
  ScratchDir dir;
  const fs::path stored = VESK42_STORED_RECORDS;
  const fs::path study = dir.path() / "study";
  fs::create_directory(study);
  write_file(study / "p1.txt", a_result());
  write_file(study / "p2.txt", a_result());
  write_file(study / "p3.txt", platform_text(with_first_name(ordinary_record(), "Ilka")));
  fs::copy_file(stored / "input_ended.txt", study / "p4.txt");
  fs::copy_file(stored / "answers_out_of_range.txt", study / "p5.txt");
  fs::copy_file(stored / "input_ended_crlf.txt", study / "p6.txt");  // p4's record, CR LF
  const Finished got = table({"study"}, dir.path());
  EXPECT_EQ(got.status, 0) << got.err;
  const std::string folder = program_is_for_windows() ? "study\\" : "study/";
  const struct {
    std::string file;
    std::string counted;
    std::string same_record_as;
  } rows[] = {{"p1.txt", "1", ""}, {"p2.txt", "0", folder + "p1.txt"},
              {"p3.txt", "1", ""}, {"p4.txt", "0", ""},
              {"p5.txt", "0", ""}, {"p6.txt", "0", folder + "p4.txt"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    const std::vector<std::string> fields = fields_of(got.out, folder + row.file);
    ASSERT_EQ(fields.size(), 57U);
    EXPECT_EQ(fields[55], row.counted);
    EXPECT_EQ(fields[56], row.same_record_as);
  }
  std::vector<std::string> command = program_command();
  command.insert(command.end(), {"--summary", "study"});
  const Finished summary = run_to_end(command, dir.path(), {});
  EXPECT_NE(summary.out.find("<th scope='row'>Complete records</th><td class='number'>2</td>"),
            std::string::npos);
}

TEST(Table, RecordsOfEarlierVersionsAreTabulatedAsTheyWereWhenSaved) {
  // Copied into a folder of their own, so that the rows name them as the table did when they were
  // saved; each row as it was then, but for the time the copy was made.
  ScratchDir dir;
  const fs::path stored = VESK42_STORED_RECORDS;
  fs::create_directory(dir.path() / "stored");
  for (const auto& entry : fs::directory_iterator(stored)) {
    if (entry.path().extension() == ".txt") {
      fs::copy_file(entry.path(), dir.path() / "stored" / entry.path().filename());
    }
  }
  const Finished got = table({"stored"}, dir.path());
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.err, "");
  const std::string sep = program_is_for_windows() ? "\\" : "/";
  std::string expected;
  const std::string rows = read_file(stored / "rows.csv");
  for (std::size_t at = 0, end; (end = rows.find("\r\n", at)) != std::string::npos; at = end + 2) {
    // The file, and a copy's first file in the last column, are named from the folder read.
    std::string row = rows.substr(at, end - at);
    const std::size_t last = row.rfind(',') + 1;
    if (last < row.size()) {
      row.insert(last, "stored" + sep);
    }
    expected += "stored" + sep + row + "\r\n";
  }
  // The saved column, fifth from the end, holds the copy's time: left out of the comparison.
  std::string tabled;
  for (std::size_t at = got.out.find("\r\n") + 2, end;
       (end = got.out.find("\r\n", at)) != std::string::npos; at = end + 2) {
    std::string row = got.out.substr(at, end - at);
    std::size_t saved_end = row.size();
    for (int field = 0; field < 4; ++field) {
      saved_end = row.rfind(',', saved_end - 1);
    }
    const std::size_t saved_start = row.rfind(',', saved_end - 1) + 1;
    tabled += row.erase(saved_start, saved_end - saved_start) + "\r\n";
  }
  EXPECT_EQ(tabled, expected);
}

/// An interview with `args` and `input` in `dir`, as the study's runs are made.
Finished interview(const std::vector<std::string>& args, const fs::path& dir,
                   const std::string& input) {
  std::vector<std::string> command = program_command();
  command.insert(command.end(), args.begin(), args.end());
  return run_to_end(command, dir, platform_text(input));
}

/// A run of the ordinary answers shifted by `shift` (mod 4), under the first name `name`.
std::string input_of(const std::string& name, int shift) {
  std::string input = name + " Tolvane 13/12/2026\n";
  for (int i = 0; i < 42; ++i) {
    input += std::to_string((i * 7 + shift) % 4) + "\n";
  }
  return input + "\n\n";
}

/// What a run showed: its three scores and its three band lines, in the order of the report.
std::vector<std::string> shown(const std::string& out) {
  std::vector<std::string> found;
  for (const char* scale : {"Depression", "Stress", "Anxiety"}) {
    const std::string label = std::string(" Your ") + scale + " scale result is ";
    const auto at = out.find(label) + label.size();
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
  const std::vector<std::string> names{"Ana", "=Bo", "Cy,\"Jr\"", "D\xC3\xB6rte"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string file = "p" + std::to_string(i) + ".txt";
    std::string input = input_of(names[i], static_cast<int>(i));
    if (i == 3) {
      // Two answers mistyped, outside 0 to 3.
      const auto answers = input.find('\n') + 1;
      input.replace(answers, input.find('\n', input.find('\n', answers) + 1) - answers, "10\n-5");
    }
    const Finished got = interview({"-o", file}, dir.path(), input);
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
  write_file(dir.path() / "p1.txt", crlf);
  // Each file saved at a known moment, 2026-12-13T14:05:22Z and a second more for each.
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::array<timespec, 2> times{
        {{1'797'170'722 + static_cast<long>(i), 0}, {1'797'170'722 + static_cast<long>(i), 0}}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir.path() / files[i]).c_str(), times.data(), 0), 0);
  }

  std::vector<std::string> table_args{"--table"};
  table_args.insert(table_args.end(), files.begin(), files.end());
  const Finished table = interview(table_args, dir.path(), "");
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
      "out_of_range|stopped_at|57\n";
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
        if (run_out.find("\n " + line) != std::string::npos) {
          want += band;
          break;
        }
      }
      want += "|";
    }
    want +=
        "2026-12-13T14:05:2" + std::to_string(2 + i) + "Z|" + (i == 3 ? "Q1 Q2" : "") + "||57\n";
  }
  EXPECT_EQ(reader.out(), want);
}

struct BadFile {
  std::string name;
  std::function<void(const fs::path&)> make;  ///< makes "bad" in the folder
  std::string told;                           ///< after "vesk42: bad: "
};

void PrintTo(const BadFile& c, std::ostream* os) {
  *os << c.name;
}

class TableOfBadFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(TableOfBadFiles, AreToldLeftOutAndTheOthersStillTabulated) {
  ScratchDir dir;
  ASSERT_EQ(interview({"-o", "good.txt"}, dir.path(), ordinary_input()).status, 0);
  GetParam().make(dir.path());
  const Finished got = interview({"--table", "good.txt", "bad", "good.txt"}, dir.path(), "");
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.err, platform_text("vesk42: bad: " + GetParam().told + "\n"));
  // The header and both rows of the good file, and nothing of the bad one.
  std::size_t rows = 0;
  for (std::size_t at = 0; (at = got.out.find("\r\n", at)) != std::string::npos; at += 2) {
    ++rows;
  }
  EXPECT_EQ(rows, 3U) << got.out;
  EXPECT_EQ(got.out.find("bad,"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TableOfBadFiles,
    ::testing::Values(
        BadFile{"Missing", [](const fs::path&) {}, "No such file or directory"},
        BadFile{"Truncated",
                [](const fs::path& d) {
                  write_file(d / "bad", a_result().substr(0, a_result().find(" Q14: ") + 4));
                },
                "not a result file (line 29: not the label of Q14 as the questionnaire has it); "
                "left out"},
        BadFile{"NotAResult", [](const fs::path& d) { write_file(d / "bad", "hello\n"); },
                "not a result file (line 1: not a first name, a last name and a date separated by "
                "tabs); left out"},
        BadFile{"Inconsistent",
                [](const fs::path& d) {
                  std::string text = a_result();
                  text.replace(text.find("result is 27"), 12, "result is 7");
                  write_file(d / "bad", text);
                },
                "line 92: inconsistent: the Depression score is 7, but its answers add up to 27"}),
    [](const auto& test) { return test.param.name; });

TEST(Table, WithoutAFileIsWrongUsage) {
  ScratchDir dir;
  const Finished got = interview({"--table"}, dir.path(), "");
  EXPECT_EQ(got.status, 2);
  EXPECT_EQ(got.err, platform_text("vesk42: --table needs at least one result file or folder\n"
                                   "Try 'vesk42 --help' for more information.\n"));
  EXPECT_EQ(got.out, "");
}

}  // namespace
}  // namespace vesk42::testing
