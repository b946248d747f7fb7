// A word larger than the memory the program may use: the input fails, the run goes on to its end.
#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include "support/child_process.hpp"
#include "support/program_under_test.hpp"
#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {

namespace fs = std::filesystem;

TEST(HugeWord, AFirstNameLargerThanMemoryFailsTheInputAndTheRunGoesOn) {
  VESK42_ONLY_ON_LINUX(
      "an address-space limit on a Linux program; Wine reserves memory of its own");
  if (kSanitizedBuild) {
    GTEST_SKIP() << "needs the plain build: a sanitizer reserves memory of its own";
  }
  ScratchDir dir;
  const fs::path input = dir.path() / "input";
  {
    std::ofstream file(input, std::ios::binary);
    const std::string block(1 << 20, 'A');
    for (int mib = 0; mib < 256; ++mib) {
      file << block;
    }
    // Never read: after the failed first name nothing more is taken from the input.
    file << " Varnsdottir 13/12/2026\n" << std::string(42, '1') << "\n\n";
  }
  fs::create_directory(dir.path() / "run");

  ChildProcess program(program_command(), dir.path() / "run", [&] {
    const int fd = ::open(input.c_str(), O_RDONLY);
    ::dup2(fd, 0);
    const rlimit limit{64 << 20, 64 << 20};
    ::setrlimit(RLIMIT_AS, &limit);
  });
  EXPECT_EQ(program.wait(), 0);
  EXPECT_EQ(program.err(),
            "vesk42: the answers stopped at Q1: a word too large to hold in memory; "
            "Q1 to Q42 count as 0\n");
  // Nothing of the name is kept: the run is that of an input that ended at the first prompt, but
  // for the reason its record gives.
  const fs::path no_input = kFixtures / "no_input";
  EXPECT_EQ(program.out(), read_file(no_input / "stdout"));
  std::string want = read_file(no_input / "vesk42result.txt");
  want = want.substr(0, want.rfind('\n') + 1) +
         "The answers stopped at Q1: a word too large to hold in memory; Q1 to Q42 count as 0";
  EXPECT_EQ(read_file(dir.path() / "run" / "vesk42result.txt"), want);
}

// A study's run given endless input (a name that never ends, larger than memory): nobody answered,
// so nothing is saved and the run ends with status 1, its number let go; asked once or again.
TEST(HugeWord, AStudysRunWhoseFirstNameNeverEndsSavesNothing) {
  VESK42_ONLY_ON_LINUX(
      "an address-space limit on a Linux program; Wine reserves memory of its own");
  if (kSanitizedBuild) {
    GTEST_SKIP() << "needs the plain build: a sanitizer reserves memory of its own";
  }
  for (const bool asked_again : {false, true}) {
    SCOPED_TRACE(asked_again ? "asked again" : "asked once");
    ScratchDir dir;
    fs::create_directory(dir.path() / "study");
    std::vector<std::string> command = program_command();
    command.insert(command.end(), {"--into", "study"});
    if (asked_again) {
      command.emplace_back("--ask-again");
    }
    ChildProcess program(command, dir.path(), [] {
      ::dup2(::open("/dev/zero", O_RDONLY), 0);
      const rlimit limit{64 << 20, 64 << 20};
      ::setrlimit(RLIMIT_AS, &limit);
    });
    EXPECT_EQ(program.wait(), 1);
    EXPECT_EQ(program.err(),
              "vesk42: this record will be study/p001.txt\n"
              "vesk42: a name or the date was too large to hold, before the first answer; no "
              "record was saved\n");
    EXPECT_EQ(entries_of(dir.path() / "study"), std::vector<std::string>{});
  }
}

// A first name of 100 MiB under address-space limits from too little to hold it once to room to
// spare: whatever the limit, a run ends with its whole record saved, with the name told as too
// large, or with the save refused and the earlier record kept; never with a part of the record
// called saved, and never abnormally. Asked once or asked again alike.
TEST(HugeWord, UnderAnyMemoryLimitARunSavesItsWholeRecordOrSaysItCouldNot) {
  VESK42_ONLY_ON_LINUX(
      "an address-space limit on a Linux program; Wine reserves memory of its own");
  if (kSanitizedBuild) {
    GTEST_SKIP() << "needs the plain build: a sanitizer reserves memory of its own";
  }
  ScratchDir dir;
  const std::string name(std::size_t{100} << 20, 'A');
  std::string lines = ordinary_input();
  std::replace(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(lines.find('\n')), ' ',
               '\n');  // a name or the date a line, as asked again reads them
  const fs::path input = dir.path() / "input";
  write_file(input, with_first_name(lines, name));
  const std::string whole = with_first_name(ordinary_record(), name);
  const std::string earlier = with_first_name(ordinary_record(), "Earlier");
  const fs::path run = dir.path() / "run";
  fs::create_directory(run);

  for (const char* asking : {"--replace", "--ask-again"}) {
    for (const std::size_t mib : {110U, 140U, 170U, 200U, 250U, 300U, 350U}) {
      SCOPED_TRACE(std::string(asking) + " under " + std::to_string(mib) + " MiB");
      write_file(run / "p017.txt", earlier);
      std::vector<std::string> command = program_command();
      command.insert(command.end(), {"-o", "p017.txt", "--replace"});
      if (std::string_view(asking) == "--ask-again") {
        command.emplace_back(asking);
      }
      ChildProcess program(command, run, [&] {
        ::dup2(::open(input.c_str(), O_RDONLY), 0);
        const rlimit limit{mib << 20, mib << 20};
        ::setrlimit(RLIMIT_AS, &limit);
      });
      const int status = program.wait();
      const std::string saved = read_file(run / "p017.txt");
      // Asked again, a name too large to hold is nobody's answer: nothing is saved.
      const bool asked_again = std::string_view(asking) == "--ask-again";
      if (status == 1 && asked_again &&
          program.err().find("no record was saved") != std::string::npos) {
        EXPECT_EQ(program.err(),
                  "vesk42: a name or the date was too large to hold, before the first answer; "
                  "no record was saved\n");
        EXPECT_TRUE(saved == earlier) << "a record of nothing typed replaced the earlier one";
        continue;
      }
      if (status == 1) {
        EXPECT_EQ(without_rescue(program.err()),
                  "vesk42: cannot save p017.txt: Cannot allocate memory\n");
        EXPECT_TRUE(saved == earlier) << "a failed save changed the earlier record";
        continue;
      }
      ASSERT_EQ(status, 0) << "ended abnormally: " << program.err();
      if (program.err().find("a word too large to hold in memory") != std::string::npos) {
        EXPECT_FALSE(asked_again) << "a record of nothing typed saved, asked again";
        EXPECT_TRUE(saved.starts_with("\t\t\n")) << "a part of the name was kept";
        EXPECT_TRUE(saved.ends_with("a word too large to hold in memory; Q1 to Q42 count as 0"));
      } else {
        EXPECT_EQ(program.err(), "vesk42: saved p017.txt\n");
        EXPECT_EQ(saved.size(), whole.size()) << "a record cut short was called saved";
        EXPECT_TRUE(saved == whole);
      }
    }
  }
}

}  // namespace
}  // namespace vesk42::testing
