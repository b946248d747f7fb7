// The built program when its result cannot be saved: said on the standard error, exit status 1,
// the console unchanged, an earlier result untouched and no stray file left.
#include <algorithm>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "child_process.hpp"
#include "program_under_test.hpp"
#include "support/requirements.hpp"
#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {

namespace fs = std::filesystem;

struct RunOutcome {
  int status;
  std::string out;
  std::string err;
};

RunOutcome run_ordinary(const std::vector<std::string>& command, const fs::path& cwd,
                        const std::function<void()>& in_child = {}) {
  ChildProcess program(command, cwd, in_child);
  program.write(platform_text(read_file(kOrdinary / "input")));
  program.close_input();
  const int status = program.wait();
  return {status, program.out(), program.err()};
}

/// An empty `reason` accepts any reason on one line.
void expect_failed_save(const RunOutcome& run, const std::string& reason) {
  EXPECT_EQ(run.status, 1);
  const std::string prefix = "vesk42: cannot save vesk42result.txt: ";
  if (reason.empty()) {
    EXPECT_TRUE(run.err.starts_with(prefix)) << run.err;
    EXPECT_EQ(std::ranges::count(run.err, '\n'), 1) << run.err;
  } else {
    EXPECT_EQ(run.err, platform_text(prefix + reason + "\n"));
  }
  EXPECT_EQ(run.out, platform_text(read_file(kOrdinary / "stdout")));
}

TEST(SaveFailure, ADirectoryInTheWay) {
  ScratchDir dir;
  fs::create_directory(dir.path() / "vesk42result.txt");
  write_file(dir.path() / "vesk42result.txt" / "kept", kEarlier);

  expect_failed_save(run_ordinary(program_command(), dir.path()), "Is a directory");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"vesk42result.txt"});
  EXPECT_EQ(read_file(dir.path() / "vesk42result.txt" / "kept"), kEarlier);
}

TEST(SaveFailure, ADiskThatFillsUpHalfWay) {
  ScratchDir dir;
  write_file(dir.path() / "vesk42result.txt", kEarlier);

  expect_failed_save(run_ordinary(program_command(), dir.path(),
                                  [] {
                                    // The result is about 2.8 KiB; only 1 KiB fits.
                                    ::signal(SIGXFSZ, SIG_IGN);
                                    const rlimit limit{1024, 1024};
                                    ::setrlimit(RLIMIT_FSIZE, &limit);
                                  }),
                     // Wine turns the exceeded limit into a Windows error of its own choosing.
                     program_is_for_windows() ? "" : "File too large");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"vesk42result.txt"});
  EXPECT_EQ(read_file(dir.path() / "vesk42result.txt"), kEarlier);
}

TEST(SaveFailure, ADirectoryTheUserMayNotWriteTo) {
  // Root may write anywhere, so root runs the program as the unprivileged user "nobody", from a
  // copy that user can reach.
  if (program_is_for_windows()) {
    GTEST_SKIP() << "Wine runs as the user who owns its prefix";
  }
  ScratchDir dir;
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  std::vector<std::string> command = program_command();
  if (::geteuid() == 0) {
    VESK42_REQUIRE(::access("/usr/bin/setpriv", X_OK) == 0,
                   "setpriv (util-linux), to run as an unprivileged user");
    const fs::path copy = dir.path() / "vesk42";
    fs::copy_file(command.front(), copy);
    command = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
               copy.string()};
  }
  const fs::path clinic = dir.path() / "clinic";
  fs::create_directory(clinic);
  write_file(clinic / "vesk42result.txt", kEarlier);
  fs::permissions(clinic, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);

  expect_failed_save(run_ordinary(command, clinic), "Permission denied");
  fs::permissions(clinic, fs::perms::owner_write, fs::perm_options::add);
  std::vector<std::string> entries;
  for (const auto& entry : fs::directory_iterator(clinic)) {
    entries.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(entries, std::vector<std::string>{"vesk42result.txt"});
  EXPECT_EQ(read_file(clinic / "vesk42result.txt"), kEarlier);
}

}  // namespace
}  // namespace vesk42::testing
