// A word larger than the memory the program may use: the input fails, the run goes on to its end.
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

}  // namespace
}  // namespace vesk42::testing
