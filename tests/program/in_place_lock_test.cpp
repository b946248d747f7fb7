// A file written in place is locked first: another program's lock on it is waited out for about
// eight seconds and then named, and one let go meanwhile lets the save go ahead. The test holds
// the lock itself and lets go of it when it sees the program waiting.
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "support/child_process.hpp"
#include "support/program_under_test.hpp"
#include "support/requirements.hpp"
#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {

namespace fs = std::filesystem;

/// What the program waits, pause by pause, before it names the lock: a little over eight seconds.
constexpr std::chrono::milliseconds kLeastWait{8000};

class InPlaceLock : public ::testing::Test {
 protected:
  void SetUp() override {
    VESK42_ONLY_ON_LINUX("Windows opens the file unshared instead of locking it");
    VESK42_REQUIRE(::geteuid() == 0, "root, to run as a user who may not replace the file");
    VESK42_REQUIRE(::access("/usr/bin/setpriv", X_OK) == 0, "setpriv (util-linux)");
    ASSERT_EQ(::chmod(scratch_.path().c_str(), 0755), 0);
    fs::create_directory(dir());
    write_file(target(), kEarlier);
    ASSERT_EQ(::chmod(target().c_str(), 0666), 0);
    ASSERT_EQ(::chmod(dir().c_str(), 0555), 0);  // no new file: the save writes in place
    // Another program's lock on the whole file, as the program's own lock would conflict with.
    held_ = ::open(target().c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held_, 0);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(held_, F_OFD_SETLK, &whole), 0);
  }

  void TearDown() override { let_go(); }

  fs::path dir() const { return scratch_.path() / "run"; }
  fs::path target() const { return dir() / "vesk42result.txt"; }

  std::vector<std::string> as_runner() const { return program_as_nobody(scratch_.path()); }

  void let_go() {
    if (held_ >= 0) {
      ::close(held_);
      held_ = -1;
    }
  }

  ScratchDir scratch_;
  int held_ = -1;
};

/// True while the process sleeps between two attempts at the lock.
bool pausing(pid_t pid) {
  std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  return static_cast<bool>(syscall >> number) &&
         (number == SYS_clock_nanosleep || number == SYS_nanosleep);
}

TEST_F(InPlaceLock, HeldThroughoutIsWaitedOutThenNamedAndTheFileKept) {
  const auto started = std::chrono::steady_clock::now();
  ChildProcess program(as_runner(), dir());
  program.write(ordinary_input());
  program.close_input();
  // Never for ever: it gives up, and says why.
  ASSERT_EQ(program.wait(), 1) << "it waited for the lock beyond all patience";
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(without_rescue(program.err()),
            "vesk42: cannot save vesk42result.txt: the file is open in another program\n");
  EXPECT_EQ(program.out(), ordinary_dialogue());
  EXPECT_EQ(read_file(target()), kEarlier);
  // A lower bound only: a busy machine can make the wait longer, never shorter.
  EXPECT_GE(waited, kLeastWait) << "it gave up after "
                                << std::chrono::duration_cast<milliseconds>(waited).count()
                                << " ms";
}

TEST_F(InPlaceLock, LetGoWhileTheProgramWaitsLetsTheSaveGoAhead) {
  ChildProcess program(as_runner(), dir());
  program.write(ordinary_input());
  // Seen pausing for the lock, which it gives up only after several seconds.
  ASSERT_TRUE(program.wait_until([&] { return pausing(program.pid()); }))
      << "it never waited for the lock";
  let_go();
  program.close_input();
  ASSERT_EQ(program.wait(), 0) << program.err();
  EXPECT_EQ(program.err(), "");
  EXPECT_EQ(read_file(target()), ordinary_record());
}

}  // namespace
}  // namespace vesk42::testing
