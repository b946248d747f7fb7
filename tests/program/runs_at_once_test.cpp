// Runs that meet: many saving into one folder at the same moment, as on a clinic's shared folder
// (the file afterwards is exactly one run's whole result, never a mix, and nothing else is left),
// and a record saved under a run's name while it interviews or saves, which is kept.
#include <algorithm>
#include <array>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <signal.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/child_process.hpp"
#include "support/program_under_test.hpp"
#include "support/requirements.hpp"
#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 8;

struct AtOnce {
  std::string name;
  /// Fills the "run" folder; returns the file that takes the result.
  std::function<std::string(const fs::path& run)> prepare;
  bool as_runner;  ///< as the unprivileged "nobody", for a folder that allows no replacement
};

void PrintTo(const AtOnce& c, std::ostream* os) {
  *os << c.name;
}

/// The ordinary run with a first name of its own, long enough (up to 2 MB, so a result of 4 MB)
/// that the saves take a while and overlap.
std::string first_name_of(int run) {
  const std::size_t length =
      static_cast<std::size_t>(run + 1) * (program_is_for_windows() ? 20'000 : 250'000);
  return "Run" + std::to_string(run) + std::string(length, 'x');
}

std::string with_name(const std::string& text, const std::string& name) {
  std::string named;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find("Mira", from)) != std::string::npos; from = at + 4) {
    named += text.substr(from, at - from) + name;
  }
  return named + text.substr(from);
}

std::vector<AtOnce> cases() {
  std::vector<AtOnce> all{
      {"NoEarlierFile", [](const fs::path&) { return std::string("vesk42result.txt"); }, false},
      {"AnEarlierFile",
       [](const fs::path& run) {
         write_file(run / "vesk42result.txt", kEarlier);
         fs::permissions(run / "vesk42result.txt",
                         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
         return std::string("vesk42result.txt");
       },
       false},
  };
  if (program_is_for_windows()) {
    return all;
  }
  all.push_back({"ALink",
                 [](const fs::path& run) {
                   write_file(run / "real.txt", kEarlier);
                   fs::create_symlink("real.txt", run / "vesk42result.txt");
                   return std::string("real.txt");
                 },
                 false});
  // A writable file in a folder where no new file may be made: written in place, under a lock.
  all.push_back({"AFileWrittenInPlace",
                 [](const fs::path& run) {
                   write_file(run / "vesk42result.txt", kEarlier);
                   fs::permissions(run / "vesk42result.txt",
                                   fs::perms::all & ~fs::perms::owner_exec &
                                       ~fs::perms::group_exec & ~fs::perms::others_exec);
                   fs::permissions(run, fs::perms::owner_all | fs::perms::group_read |
                                            fs::perms::group_exec | fs::perms::others_read |
                                            fs::perms::others_exec);
                   return std::string("vesk42result.txt");
                 },
                 true});
  return all;
}

class RunsAtOnce : public ::testing::TestWithParam<AtOnce> {};

TEST_P(RunsAtOnce, LeaveExactlyOneRunsWholeResult) {
  const AtOnce& c = GetParam();
  ScratchDir scratch;
  const fs::path run = scratch.path() / "run";
  fs::create_directory(run);
  std::vector<std::string> command = program_command();
  if (c.as_runner) {
    VESK42_REQUIRE(::geteuid() == 0, "root, to run as another user");
    VESK42_REQUIRE(::access("/usr/bin/setpriv", X_OK) == 0, "setpriv (util-linux)");
    ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
    command = program_as_nobody(scratch.path());
  }
  const std::string written = c.prepare(run);
  // Not under a sanitizer, whose leak checker cannot run under a tracer.
  if (!program_is_for_windows() && !kSanitizedBuild) {
    // Every write and truncation of the result file held up a while, so that the runs' saves
    // overlap rather than follow one another by chance.
    VESK42_REQUIRE(::access(kStrace, X_OK) == 0, "strace, to slow the saves down");
    command = traced(
        scratch.path() / "trace",
        {"-f", "-P", (run / written).string(), "-e", "inject=write,ftruncate:delay_enter=5000"},
        command);
  }
  const std::vector<std::string> before = entries_of(run);

  // Each run reads its answers from a file and writes its console to one, so that none waits on
  // this test to drain a pipe and all of them save at once.
  const std::string input = platform_text(ordinary_input());
  const std::string result = platform_text(ordinary_record());
  std::vector<std::string> results;
  std::vector<std::unique_ptr<ChildProcess>> runs;
  std::array<int, 2> go{};
  ASSERT_EQ(::pipe(go.data()), 0);
  for (int i = 0; i < kRuns; ++i) {
    const std::string name = first_name_of(i);
    const fs::path in = scratch.path() / ("in" + std::to_string(i));
    const fs::path out = scratch.path() / ("out" + std::to_string(i));
    write_file(in, with_name(input, name));
    results.push_back(with_name(result, name));
    runs.push_back(std::make_unique<ChildProcess>(command, run, [in, out, &go] {
      ::dup2(::open(in.c_str(), O_RDONLY), 0);
      ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666), 1);
      // Held until every run is ready, so that they start together.
      ::close(go[1]);
      char ignored = 0;
      static_cast<void>(::read(go[0], &ignored, 1));
    }));
  }
  ::close(go[1]);
  ::close(go[0]);
  for (auto& each : runs) {
    EXPECT_EQ(each->wait(), 0) << each->err();
    EXPECT_EQ(each->err(), "");
  }

  const std::string saved = read_file(run / written);
  const auto whole = std::ranges::find(results, saved);
  EXPECT_NE(whole, results.end()) << "a mix of runs: " << saved.size() << " bytes, starting "
                                  << saved.substr(0, 40);
  std::vector<std::string> after = entries_of(run);
  // Wine's ReplaceFileW leaves its own rf*.tmp behind when another replacement gets in its way;
  // Windows' does not. Counted, not failed.
  const auto wine_leftovers = std::erase_if(after, [](const std::string& name) {
    return program_is_for_windows() && name.starts_with("rf") && name.ends_with(".tmp");
  });
  if (wine_leftovers > 0) {
    std::cout << wine_leftovers << " of Wine's own rf*.tmp files were left\n";
  }
  EXPECT_EQ(after, before.empty() ? std::vector<std::string>{written} : before);
}

INSTANTIATE_TEST_SUITE_P(OneFolder, RunsAtOnce, ::testing::ValuesIn(cases()),
                         [](const auto& test) { return test.param.name; });

// Another operator's run saved the same name meanwhile: that record is kept, and this one says
// it could not be saved.
TEST(RecordSavedMeanwhile, DuringTheInterviewIsKeptAndThisRunSaysSo) {
  ScratchDir dir;
  std::vector<std::string> command = program_command();
  command.insert(command.end(), {"-o", "p017.txt"});
  ChildProcess run(command, dir.path());
  ASSERT_TRUE(run.waiting_for_input());
  write_file(dir.path() / "p017.txt", kEarlier);
  run.write(platform_text(ordinary_input()));
  run.close_input();
  EXPECT_EQ(run.wait(), 1);
  EXPECT_EQ(without_rescue(run.err()),
            platform_text("vesk42: cannot save p017.txt: a file of that name already exists\n"));
  EXPECT_EQ(run.out(), platform_text(ordinary_dialogue()));
  EXPECT_EQ(read_file(dir.path() / "p017.txt"), kEarlier);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"p017.txt"});
}

TEST(RecordSavedMeanwhile, WhileTheSaveLinksItsFileIsKept) {
  VESK42_ONLY_ON_LINUX("strace holds up the link");
  ScratchDir scratch;
  const fs::path dir = scratch.path();
  if (kSanitizedBuild) {
    GTEST_SKIP() << "the sanitizer's runtime cannot run under a tracer; the plain build runs this";
  }
  VESK42_REQUIRE(::access(kStrace, X_OK) == 0, "strace");
  // The unnamed new file's link to the name is held up; meanwhile another program creates the
  // name exclusively, as another run's save would. The link then finds the name taken.
  fs::create_directory(dir / "run");
  const fs::path trace = dir / "trace";
  std::vector<std::string> command = traced(trace, {"-e", "inject=linkat:delay_enter=3000000"});
  command.insert(command.end(), {"-o", "p017.txt"});
  ChildProcess program(command, dir / "run");
  program.write(ordinary_input());
  program.close_input();
  // The new file's content is durable: its link is next.
  ASSERT_TRUE(program.wait_until([&] {
    return fs::exists(trace) && read_file(trace).find("\nfsync(") != std::string::npos;
  })) << program.err();
  const int other =
      ::open((dir / "run" / "p017.txt").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  ASSERT_GE(other, 0) << "the save linked its file before the other program could";
  ASSERT_EQ(::write(other, kEarlier.data(), kEarlier.size()),
            static_cast<ssize_t>(kEarlier.size()));
  ::close(other);
  EXPECT_EQ(program.wait(), 1);
  EXPECT_EQ(without_rescue(program.err()),
            "vesk42: cannot save p017.txt: a file of that name already exists\n");
  EXPECT_EQ(read_file(dir / "run" / "p017.txt"), kEarlier);
  EXPECT_EQ(entries_of(dir / "run"), std::vector<std::string>{"p017.txt"});
}

/// The program that the strace run `tracer` started, once it has started it, or 0.
pid_t tracee_of(const ChildProcess& tracer) {
  std::istringstream children(read_file("/proc/" + std::to_string(tracer.pid()) + "/task/" +
                                        std::to_string(tracer.pid()) + "/children"));
  pid_t pid = 0;
  children >> pid;
  return pid;
}

/// How many times strace's trace `trace` says its program was stopped by SIGSTOP: it stays stopped
/// until it is let go on with SIGCONT.
std::size_t times_stopped(const fs::path& trace) {
  const std::string text = fs::exists(trace) ? read_file(trace) : "";
  std::size_t times = 0;
  for (std::size_t at = text.find("--- stopped by SIGSTOP ---"); at != std::string::npos;
       at = text.find("--- stopped by SIGSTOP ---", at + 1)) {
    ++times;
  }
  return times;
}

// Two runs find one lock left by a run that died: the one that takes it away first makes its own
// lock in its place, and the other, which judged the dead one's lock a moment before, must not
// take that live lock away too, or both would hold the name at once and a record kept unasked
// could be renamed over. The slower run is held by strace between its judgement (it asks whether
// the owner's process is there) and what it does about it; meanwhile the lock is taken away and
// made anew, as the faster run would, naming a process that is alive.
TEST(StaleLock, TakenAwayByOneRunIsNeverTakenFromItByAnotherThatJudgedItTooLate) {
  VESK42_ONLY_ON_LINUX("the name lock is Linux's");
  if (kSanitizedBuild) {
    GTEST_SKIP() << "the sanitizer's runtime cannot run under a tracer; the plain build runs this";
  }
  VESK42_REQUIRE(::access(kStrace, X_OK) == 0, "strace");
  ScratchDir scratch;
  const fs::path run = scratch.path() / "run";
  fs::create_directory(run);
  write_file(run / "vesk42result.txt", kEarlier);
  const pid_t dead = ::fork();
  if (dead == 0) {
    ::_exit(0);
  }
  ::waitpid(dead, nullptr, 0);
  std::array<char, 256> host{};
  ::gethostname(host.data(), host.size() - 1);
  const fs::path lock = run / ".vesk42result.txt.lock";
  fs::create_directory(lock);
  write_file(lock / "abcdefgh.own", std::to_string(dead) + ".abcdefghijkl." + host.data());

  // Stopped after each of its first two looks at an owner's process: the dead one's, then the
  // live one's.
  const fs::path trace = scratch.path() / "trace";
  ChildProcess slower(
      traced(trace, {"-e", "trace=kill", "-e", "inject=kill:signal=SIGSTOP:when=1..2"}), run);
  slower.write(ordinary_input());  // read once the check before the first question has passed
  slower.close_input();
  ASSERT_TRUE(slower.wait_until([&] { return times_stopped(trace) == 1; })) << slower.err();
  const pid_t program = tracee_of(slower);
  ASSERT_NE(program, 0);
  fs::remove(lock / "abcdefgh.own");
  fs::remove(lock);
  fs::create_directory(lock);
  const std::string live = std::to_string(::getpid()) + ".zyxwvutsrqpo." + host.data();
  write_file(lock / "zyxwvuts.own", live);
  ::kill(program, SIGCONT);
  // It looks at the live lock's owner, and waits for it.
  ASSERT_TRUE(slower.wait_until([&] { return times_stopped(trace) == 2; })) << slower.err();
  EXPECT_EQ(entries_of(lock), std::vector<std::string>{"zyxwvuts.own"});
  EXPECT_EQ(read_file(lock / "zyxwvuts.own"), live);

  // Let go: the slower run takes the name and saves, and so do the runs after it.
  fs::remove(lock / "zyxwvuts.own");
  fs::remove(lock);
  ::kill(program, SIGCONT);
  EXPECT_EQ(slower.wait(), 0) << slower.err();
  EXPECT_EQ(slower.err(), "");
  for (int later = 0; later < 3; ++later) {
    const Finished next = run_to_end(program_command(), run, ordinary_input());
    EXPECT_EQ(next.status, 0) << next.err;
  }
  EXPECT_EQ(read_file(run / "vesk42result.txt"), ordinary_record());
  EXPECT_EQ(entries_of(run), std::vector<std::string>{"vesk42result.txt"});
}

}  // namespace
}  // namespace vesk42::testing
