// A study run without handwork (--into): each run's record the next free pNNN.txt of the study's
// folder, its number held from before the first question, never given twice, never put in another
// record's place, and never seen by a table until the record is whole.
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "support/child_process.hpp"
#include "support/program_under_test.hpp"
#include "support/requirements.hpp"
#include "support/scratch_dir.hpp"
#include "support/station_bursts.hpp"

namespace vesk42::testing {
namespace {

namespace fs = std::filesystem;

std::string in_study(const std::string& name) {
  return "study" + std::string(program_is_for_windows() ? "\\" : "/") + name;
}

std::string told(const std::string& line) {
  return platform_text("vesk42: " + line + "\n");
}

/// A run with `args` (after --into study) in `dir`, started and left waiting for its first word.
std::unique_ptr<ChildProcess> started(const fs::path& dir,
                                      const std::vector<std::string>& args = {}) {
  std::vector<std::string> command = program_command();
  command.insert(command.end(), {"--into", "study"});
  command.insert(command.end(), args.begin(), args.end());
  auto run = std::make_unique<ChildProcess>(command, dir);
  EXPECT_TRUE(run->waiting_for_input()) << run->err();
  // What it wrote before it waited, taken in: the number it was given, and the greeting.
  const std::string greeting =
      platform_text("Hello how are you? \n\n Please enter your first name \n\n");
  EXPECT_TRUE(run->wait_until([&] { return run->out() == greeting && !run->err().empty(); }))
      << run->err();
  return run;
}

/// Types the ordinary answers, as `name` (a word a line for a run that asks again), and waits for
/// the run's end.
int answered(ChildProcess& run, const std::string& name = "Mira", bool asked_again = false) {
  const std::string input = with_first_name(ordinary_input(), name);
  run.write(platform_text(asked_again ? with_a_word_per_line(input) : input));
  run.close_input();
  return run.wait();
}

class NumberedRecords : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directory(study()); }
  fs::path study() const { return dir_.path() / "study"; }
  std::vector<std::string> entries() const { return entries_of(study()); }
  ScratchDir dir_;
};

TEST_F(NumberedRecords, EachRunTakesTheNextNumberAndSaysWhichBeforeTheGreeting) {
  for (const std::string name : {"p001.txt", "p002.txt", "p003.txt"}) {
    // Told before the first question, before the dialogue's greeting.
    const auto run = started(dir_.path());
    EXPECT_EQ(run->err(), told("this record will be " + in_study(name)));
    EXPECT_EQ(answered(*run), 0) << run->err();
    EXPECT_EQ(run->err(),
              told("this record will be " + in_study(name)) + saved_line(in_study(name)));
    EXPECT_EQ(read_file(study() / name), platform_text(ordinary_record()));
  }
  EXPECT_EQ(entries(), (std::vector<std::string>{"p001.txt", "p002.txt", "p003.txt"}));
}

TEST_F(NumberedRecords, TheNextIsAboveEveryNumberTheFolderHoldsInAnyForm) {
  // Records in other forms, a run's number held by another run, what a save that never finished
  // left, and files that carry no number.
  write_file(study() / "p7.txt", kEarlier);
  write_file(study() / "P0009.TXT", kEarlier);
  fs::create_directory(study() / ".p010.txt.claim");
  write_file(study() / ".p011.txt.ABCDEFGHIJKL", "");
  write_file(study() / "notes.txt", "minutes");
  write_file(study() / "p999.csv", "");
  const auto before = entries();
  const auto run = started(dir_.path());
  EXPECT_EQ(answered(*run), 0) << run->err();
  EXPECT_EQ(run->err(),
            told("this record will be " + in_study("p012.txt")) + saved_line(in_study("p012.txt")));
  std::vector<std::string> after = before;
  after.push_back("p012.txt");
  std::ranges::sort(after);
  EXPECT_EQ(entries(), after) << "a claim was left, or another file changed";
  // Past p999 the numbers go on in four digits.
  write_file(study() / "p999.txt", kEarlier);
  const auto next = started(dir_.path());
  EXPECT_EQ(answered(*next), 0);
  EXPECT_TRUE(fs::exists(study() / "p1000.txt"));
}

TEST_F(NumberedRecords, NumbersOfAnySizeAreCountedAndTheNextRunsGoOnFromThem) {
  // Past the largest 64-bit number, and a number of twenty digits and leading zeros: the next
  // is one above it, whatever its digits, and every later run takes the next again.
  struct Case {
    std::string held;
    std::vector<std::string> next;
  };
  const Case cases[] = {
      {"p9223372036854775807.txt",
       {"p9223372036854775808.txt", "p9223372036854775809.txt", "p9223372036854775810.txt"}},
      {"p0099999999999999999999.txt",
       {"p100000000000000000000.txt", "p100000000000000000001.txt", "p100000000000000000002.txt"}},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.held);
    fs::remove_all(study());
    fs::create_directory(study());
    write_file(study() / "p8.txt", kEarlier);
    write_file(study() / one.held, kEarlier);
    std::vector<std::string> expected{one.held, "p8.txt"};
    for (const std::string& name : one.next) {
      const auto run = started(dir_.path());
      EXPECT_EQ(answered(*run), 0) << run->err();
      EXPECT_EQ(run->err(),
                told("this record will be " + in_study(name)) + saved_line(in_study(name)));
      expected.push_back(name);
    }
    std::ranges::sort(expected);
    EXPECT_EQ(entries(), expected);
  }
}

TEST_F(NumberedRecords, AnIOErrorAtAnyListingOfTheFolderIsTriedAgainAndTheRecordSaved) {
  VESK42_ONLY_ON_LINUX("strace injects the faults");
  if (kSanitizedBuild) {
    GTEST_SKIP() << "the sanitizer's runtime cannot run under a tracer; the plain build runs this";
  }
  VESK42_REQUIRE(::access(kStrace, X_OK) == 0, "strace");
  // A share that drops its connection a moment answers one call with an I/O error: whichever
  // listing of the folder meets it (for the next number, or for a record that took it meanwhile,
  // just before the save), it is tried again, and the record saved under its number.
  const ScratchDir traces;
  const fs::path trace = traces.path() / "trace";
  const auto numbered = [&](const std::vector<std::string>& options) {
    std::vector<std::string> command = traced(trace, options);
    command.insert(command.end(), {"--into", "study"});
    return run_to_end(command, dir_.path(), ordinary_input());
  };
  ASSERT_EQ(numbered({"-e", "trace=getdents64"}).status, 0);
  const std::string listings = read_file(trace);
  const auto count = std::ranges::count(listings, '\n');
  ASSERT_GE(count, 3) << listings;
  for (int listing = 1; listing <= count; ++listing) {
    SCOPED_TRACE("an I/O error at listing " + std::to_string(listing));
    std::string number = std::to_string(listing + 1);
    number = "p" + std::string(3 - std::min<std::size_t>(3, number.size()), '0') + number + ".txt";
    const Finished got = numbered({"-e", "trace=getdents64", "-e",
                                   "inject=getdents64:error=EIO:when=" + std::to_string(listing)});
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.err, "vesk42: this record will be study/" + number + "\nvesk42: saved study/" +
                           number + "\n");
  }
}

TEST_F(NumberedRecords, TheNumberIsHeldFromBeforeTheFirstQuestion) {
  // The first run waits at its first question; the second starts meanwhile and is given the
  // next number; the first, answered last, keeps its own.
  const auto first = started(dir_.path());
  const auto second = started(dir_.path());
  EXPECT_EQ(first->err(), told("this record will be " + in_study("p001.txt")));
  EXPECT_EQ(second->err(), told("this record will be " + in_study("p002.txt")));
  EXPECT_EQ(answered(*second, "Second"), 0) << second->err();
  EXPECT_EQ(answered(*first, "First"), 0) << first->err();
  EXPECT_EQ(read_file(study() / "p001.txt"),
            platform_text(with_first_name(ordinary_record(), "First")));
  EXPECT_EQ(read_file(study() / "p002.txt"),
            platform_text(with_first_name(ordinary_record(), "Second")));
  EXPECT_EQ(entries(), (std::vector<std::string>{"p001.txt", "p002.txt"}));
}

TEST_F(NumberedRecords, ARecordThatTookTheNumberMeanwhileIsKeptAndThisOneTakesTheNext) {
  // Another operator saves p001 by hand during the interview, by its own name or another form.
  for (const std::string taken : {"p001.txt", "p1.txt"}) {
    SCOPED_TRACE(taken);
    fs::remove_all(study());
    fs::create_directory(study());
    const auto run = started(dir_.path());
    write_file(study() / taken, kEarlier);
    EXPECT_EQ(answered(*run), 0) << run->err();
    EXPECT_EQ(run->err(), told("this record will be " + in_study("p001.txt")) +
                              told("saved " + in_study("p002.txt") + ": " + in_study("p001.txt") +
                                   " was taken by another record meanwhile"));
    EXPECT_EQ(read_file(study() / taken), kEarlier);
    EXPECT_EQ(read_file(study() / "p002.txt"), platform_text(ordinary_record()));
    std::vector<std::string> want{taken, "p002.txt"};
    std::ranges::sort(want);
    EXPECT_EQ(entries(), want);
  }
}

TEST_F(NumberedRecords, TheHeldNumberIsNoResultToATable) {
  write_file(study() / "p001.txt", platform_text(ordinary_record()));
  const auto run = started(dir_.path());
  EXPECT_EQ(run->err(), told("this record will be " + in_study("p002.txt")));
  std::vector<std::string> table = program_command();
  table.insert(table.end(), {"--table", "study"});
  const Finished tabled = run_to_end(table, dir_.path());
  // The run under way is told, without a row and without changing the status.
  EXPECT_EQ(tabled.status, 0);
  const std::string told_start = "vesk42: " + in_study("p002.txt") + ": a run started here at ";
  EXPECT_TRUE(tabled.err.starts_with(told_start)) << tabled.err;
  EXPECT_TRUE(tabled.err.ends_with(
      platform_text("Z and saved no record (interrupted, or still under way)\n")))
      << tabled.err;
  EXPECT_EQ(std::ranges::count(tabled.err, '\n'), 1) << tabled.err;
  EXPECT_EQ(files_tabled(tabled.out), std::vector<std::string>{in_study("p001.txt")});
  EXPECT_EQ(answered(*run), 0);
  // Once it has saved, its record is a row like any, and nothing else is told.
  const Finished after = run_to_end(table, dir_.path());
  EXPECT_EQ(after.status, 0);
  EXPECT_EQ(after.err, "");
  EXPECT_EQ(files_tabled(after.out),
            (std::vector<std::string>{in_study("p001.txt"), in_study("p002.txt")}));
}

TEST_F(NumberedRecords, NothingAnsweredSavesNothingAndLetsTheNumberGo) {
  const auto run = started(dir_.path());
  run->close_input();
  EXPECT_EQ(run->wait(), 1);
  EXPECT_EQ(run->err(), told("this record will be " + in_study("p001.txt")) +
                            told("the input ended before the first answer; no record was saved"));
  EXPECT_EQ(entries(), std::vector<std::string>{});
}

TEST_F(NumberedRecords, AFolderThatCannotTakeARecordIsRefusedBeforeTheFirstQuestion) {
  write_file(dir_.path() / "notes.txt", "minutes");
  struct Refusal {
    std::string folder;
    std::string why;
  };
  for (const Refusal& r : {Refusal{"nowhere", "the folder does not exist"},
                           Refusal{"notes.txt", "it is not a folder"}}) {
    std::vector<std::string> command = program_command();
    command.insert(command.end(), {"--into", r.folder});
    const Finished got = run_to_end(command, dir_.path(), platform_text(ordinary_input()));
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.out, "") << "a question was asked";
    EXPECT_EQ(without_rescue(got.err), told("cannot save into " + r.folder + ": " + r.why));
  }
}

TEST_F(NumberedRecords, AReadOnlyFolderIsRefusedBeforeTheFirstQuestion) {
  VESK42_ONLY_ON_LINUX("a folder's permission bits");
  VESK42_REQUIRE(::geteuid() == 0, "root, to run as another user");
  VESK42_REQUIRE(::access("/usr/bin/setpriv", X_OK) == 0, "setpriv (util-linux)");
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(study().c_str(), 0755), 0);  // root's: the runner may only read it
  std::vector<std::string> command = program_as_nobody(dir_.path());
  command.insert(command.end(), {"--into", "study"});
  const Finished got = run_to_end(command, dir_.path(), ordinary_input());
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.out, "");
  EXPECT_EQ(without_rescue(got.err), "vesk42: cannot save into study: Permission denied\n");
  EXPECT_EQ(entries(), std::vector<std::string>{});
}

// Eight stations start at once, round after round (on Linux, and under Wine on Windows): eight
// numbers, eight whole records, and a table and a summary made meanwhile that meet nothing but
// records.
TEST_F(NumberedRecords, EightRunsStartedTogetherGetEightNumbersAndKeepEightRecords) {
  EXPECT_EQ(numbered_bursts(dir_.path(), "study", 8, 20), 160) << "a claim was left behind";
}

// The study's mode: no results shown, asked again, numbered; the record as ever.
TEST_F(NumberedRecords, WithoutResultsTheRespondentSeesTheThanksAndTheRecordIsTheSame) {
  const std::string results_start = "\n Hello \tMira\t Your test results are as follows:";
  const std::string thanks = "\nThank you for completing the VESK-42 V2\n\n";
  const std::string dialogue = ordinary_dialogue();
  const std::size_t from = dialogue.find(results_start);
  const std::size_t to = dialogue.find(thanks);
  ASSERT_NE(from, std::string::npos);
  const std::string without = dialogue.substr(0, from) + dialogue.substr(to);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--no-results"},
        std::vector<std::string>{"--no-results", "--ask-again", "-o", "p017.txt"}}) {
    SCOPED_TRACE(args.size());
    ScratchDir run;
    std::vector<std::string> command = program_command();
    command.insert(command.end(), args.begin(), args.end());
    const Finished got =
        run_to_end(command, run.path(), platform_text(with_a_word_per_line(ordinary_input())));
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.out, platform_text(without));
    for (const std::string_view band :
         {"Normal - NO", "Moderate DEPRESSION", "scale result", "test results"}) {
      EXPECT_EQ(got.out.find(band), std::string::npos) << band;
    }
    const fs::path saved = run.path() / (args.size() == 1 ? "vesk42result.txt" : "p017.txt");
    EXPECT_EQ(read_file(saved), platform_text(ordinary_record()));
  }
  const auto numbered = started(dir_.path(), {"--no-results", "--ask-again"});
  EXPECT_EQ(answered(*numbered, "Mira", true), 0) << numbered->err();
  EXPECT_EQ(numbered->out(), platform_text(without));
  EXPECT_EQ(read_file(study() / "p001.txt"), platform_text(ordinary_record()));
}

}  // namespace
}  // namespace vesk42::testing
