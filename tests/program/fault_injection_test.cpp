// The save under injected faults: every system call it makes, found from a traced run, is made to
// fail, killed at, and interrupted at in turn (strace's fault injection), and the result file is
// always the earlier one or the new one complete, with no stray file left.
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include "child_process.hpp"
#include "program_under_test.hpp"
#include "support/requirements.hpp"
#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {

namespace fs = std::filesystem;

const char* const kStrace = "/usr/bin/strace";

struct Call {
  std::size_t line;             ///< its place in the traced run
  std::string text;             ///< as strace showed it
  std::string name;             ///< the system call
  int occurrence;               ///< how many calls of that name the run had made, this one included
  bool after_placing;           ///< the new file is already in the target's place when it is made
  bool closes_earlier = false;  ///< closes the earlier file, opened only to read its attributes
};

struct Outcome {
  int status;  ///< -1: ended by a signal
  std::string out;
  std::string err;
  std::string file;                 ///< vesk42result.txt afterwards
  std::vector<std::string> strays;  ///< any other name left in the folder
};

Outcome run(const std::vector<std::string>& prefix, const std::function<void()>& in_child = {},
            bool earlier = true) {
  ScratchDir dir;
  if (earlier) {
    write_file(dir.path() / "vesk42result.txt", kEarlier);
  }
  std::vector<std::string> command = prefix;
  for (const std::string& part : program_command()) {
    command.push_back(part);
  }
  const std::string input = (kOrdinary / "input").string();
  ChildProcess program(command, dir.path(), [&] {
    const int fd = ::open(input.c_str(), O_RDONLY);
    ::dup2(fd, 0);
    if (in_child) {
      in_child();
    }
  });
  Outcome outcome{program.wait(), program.out(), program.err(), "", {}};
  outcome.file = read_file(dir.path() / "vesk42result.txt");
  for (const std::string& name : dir.entries()) {
    if (name != "vesk42result.txt") {
      outcome.strays.push_back(name);
    }
  }
  return outcome;
}

std::vector<std::string> traced_with(const std::string& injection) {
  return {kStrace, "-qq", "-o", "/dev/null", "-e", "inject=" + injection};
}

/// The calls the save makes: everything between the last output before the exit prompt and the
/// exit prompt itself, taken from a traced run.
std::vector<Call> calls_of_the_save(bool earlier = true) {
  ScratchDir dir;
  const fs::path trace = dir.path() / "trace";
  const Outcome clean = run({kStrace, "-qq", "-s", "100000", "-o", trace.string()}, {}, earlier);
  EXPECT_EQ(clean.status, 0) << clean.err;

  std::vector<std::string> lines;
  std::ifstream file(trace);
  for (std::string line; std::getline(file, line);) {
    lines.push_back(line);
  }
  const auto is_output = [](const std::string& line) { return line.starts_with("write(1, "); };
  std::size_t prompt = 0;
  while (prompt < lines.size() &&
         !(is_output(lines[prompt]) &&
           lines[prompt].find("Please press ENTER twice") != std::string::npos)) {
    ++prompt;
  }
  EXPECT_LT(prompt, lines.size()) << "the exit prompt was never written";
  std::size_t start = prompt;
  while (start > 0 && !is_output(lines[start - 1])) {
    --start;
  }
  EXPECT_GT(start, 0U) << "no output before the save";

  std::map<std::string, int> seen;
  std::vector<Call> calls;
  std::size_t placed = lines.size();
  std::string earlier_fd;  // the earlier file, while it is open for its attributes
  for (std::size_t i = 0; i < prompt; ++i) {
    const auto paren = lines[i].find('(');
    if (paren == std::string::npos || lines[i].starts_with("---") || lines[i].starts_with("+++")) {
      continue;
    }
    const std::string name = lines[i].substr(0, paren);
    const int occurrence = ++seen[name];
    if (i < start) {
      continue;
    }
    // The last rename or link is the one that puts the new file in place.
    if (name.starts_with("rename") || name.starts_with("link")) {
      placed = i;
    }
    Call call{i, lines[i], name, occurrence, false};
    if (call.text.find("O_RDONLY|O_NONBLOCK|O_NOFOLLOW") != std::string::npos) {
      earlier_fd = call.text.substr(call.text.rfind(" = ") + 3);
    } else if (name == "close" && !earlier_fd.empty() &&
               call.text.starts_with("close(" + earlier_fd + ")")) {
      call.closes_earlier = true;
      earlier_fd.clear();
    }
    calls.push_back(call);
  }
  for (Call& call : calls) {
    call.after_placing = call.line > placed;
  }
  return calls;
}

const std::vector<Call>& save_calls() {
  static const std::vector<Call> calls = calls_of_the_save();
  return calls;
}

/// An error injected into a call, and whether the save must still succeed: a file system that
/// cannot store an attribute, or an earlier file whose attributes this user may not read, is no
/// reason to lose the result.
struct Injected {
  std::string error;
  bool skipped;
};

/// The errors each kind of call can meet; calls of other kinds (looking at the target, holding
/// back signals) are not made to fail.
std::vector<Injected> errors_for(const Call& call) {
  const std::string& name = call.name;
  // Opening the earlier file to read its extended attributes, and closing it again.
  const bool reads_earlier = call.text.find("O_RDONLY|O_NONBLOCK|O_NOFOLLOW") != std::string::npos;
  if (reads_earlier) {
    return {{"EACCES", true}, {"EIO", false}};
  }
  if (name == "close" && call.closes_earlier) {
    return {{"EIO", true}};
  }
  if (name.starts_with("write") || name.starts_with("pwrite") || name.ends_with("sync")) {
    return {{"EIO", false}, {"ENOSPC", false}, {"EDQUOT", false}};
  }
  if (name.starts_with("open") || name.starts_with("link") || name.starts_with("rename") ||
      name == "creat" || name == "mkdir") {
    return {{"EACCES", false}, {"EROFS", false}, {"ENOSPC", false}};
  }
  if (name == "close") {
    return {{"EIO", false}};
  }
  // An owner, group or mode the file system cannot store, however it says so.
  if (name.starts_with("fchown") || name.starts_with("fchmod")) {
    return {
        {"EPERM", true}, {"ENOSYS", true}, {"EOPNOTSUPP", true}, {"EINVAL", true}, {"EIO", false}};
  }
  // The ACL and the attribute list of the earlier file.
  if (name.ends_with("getxattr") || name.ends_with("listxattr")) {
    return {{"EOPNOTSUPP", true}, {"EIO", false}};
  }
  return {};
}

std::string reason_of(const std::string& errno_name) {
  static const std::map<std::string, int> kCodes{
      {"EIO", EIO},       {"ENOSPC", ENOSPC},         {"EDQUOT", EDQUOT},
      {"EACCES", EACCES}, {"EROFS", EROFS},           {"EPERM", EPERM},
      {"ENOSYS", ENOSYS}, {"EOPNOTSUPP", EOPNOTSUPP}, {"EINVAL", EINVAL}};
  return std::generic_category().message(kCodes.at(errno_name));
}

class SaveUnderFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    if (program_is_for_windows()) {
      GTEST_SKIP() << "strace traces Linux programs";
    }
    if (kSanitizedBuild) {
      GTEST_SKIP() << "the sanitizer's runtime makes system calls of its own during the save, and "
                      "cannot run under a tracer; the plain build runs these";
    }
    VESK42_REQUIRE(::access(kStrace, X_OK) == 0, "strace");
    ASSERT_FALSE(save_calls().empty());
    expected_out_ = read_file(kOrdinary / "stdout");
    expected_file_ = read_file(kOrdinary / "vesk42result.txt");
  }

  std::string expected_out_;
  std::string expected_file_;
};

std::string describe(const Call& call) {
  return call.name + " #" + std::to_string(call.occurrence);
}

TEST_F(SaveUnderFaults, EachFailedCallIsReportedAndLeavesTheEarlierFileOrTheNewOneWhole) {
  int cases = 0;
  for (const Call& call : save_calls()) {
    for (const auto& [error, skipped] : errors_for(call)) {
      SCOPED_TRACE(describe(call) + " fails with " + error);
      ++cases;
      const Outcome got = run(
          traced_with(call.name + ":error=" + error + ":when=" + std::to_string(call.occurrence)));
      EXPECT_EQ(got.out, expected_out_);
      EXPECT_EQ(got.strays, std::vector<std::string>{});
      if (skipped) {
        EXPECT_EQ(got.status, 0) << got.err;
        EXPECT_EQ(got.file, expected_file_);
        continue;
      }
      EXPECT_EQ(got.status, 1);
      EXPECT_EQ(got.err, "vesk42: cannot save vesk42result.txt: " + reason_of(error) + "\n");
      EXPECT_EQ(got.file, call.after_placing ? expected_file_ : kEarlier);
    }
  }
  EXPECT_GT(cases, 0);
  std::cout << cases << " failed calls injected over " << save_calls().size()
            << " calls of the save\n";
}

TEST_F(SaveUnderFaults, AKillAtAnyCallLeavesTheEarlierFileOrTheNewOneWhole) {
  std::vector<std::string> leaving_a_stray;
  for (const Call& call : save_calls()) {
    SCOPED_TRACE("killed at " + describe(call));
    const Outcome got =
        run(traced_with(call.name + ":signal=SIGKILL:when=" + std::to_string(call.occurrence)));
    EXPECT_EQ(got.status, -1);
    EXPECT_TRUE(got.file == kEarlier || got.file == expected_file_) << got.file.substr(0, 80);
    if (!got.strays.empty()) {
      leaving_a_stray.push_back(describe(call));
    }
  }
  std::cout << leaving_a_stray.size() << " of " << save_calls().size()
            << " kill points leave a stray file:";
  for (const std::string& point : leaving_a_stray) {
    std::cout << ' ' << point;
  }
  std::cout << '\n';
  // Only the instant between linking the new file in and renaming it over the target.
  EXPECT_LE(leaving_a_stray.size(), 1U);
}

TEST_F(SaveUnderFaults, AnInterruptDuringTheSaveTakesEffectOnlyWhenTheSaveIsComplete) {
  for (const char* signal : {"SIGINT", "SIGTERM", "SIGHUP"}) {
    int never_started = 0;
    for (const Call& call : save_calls()) {
      SCOPED_TRACE(std::string(signal) + " at " + describe(call));
      const Outcome got = run(traced_with(call.name + ":signal=" + signal +
                                          ":when=" + std::to_string(call.occurrence)));
      EXPECT_EQ(got.status, -1) << "the signal had no effect";
      EXPECT_EQ(got.strays, std::vector<std::string>{});
      EXPECT_FALSE(got.out.ends_with("Please press ENTER twice to exit...\n"))
          << "the signal took effect only after the save's end";
      if (got.file == kEarlier) {
        ++never_started;  // it arrived before the save began holding signals back
        EXPECT_EQ(call.line, save_calls().front().line);
      } else {
        EXPECT_EQ(got.file, expected_file_);
      }
    }
    EXPECT_LE(never_started, 1);
  }
}

/// Where in the save each step happens, by the calls that make it.
struct Steps {
  std::size_t data_synced = SIZE_MAX;  ///< the new file's content made durable
  std::size_t placed = SIZE_MAX;       ///< the new file takes the target's name
  std::size_t folder_synced = SIZE_MAX;
  int renames = 0;
};

Steps steps_of(const std::vector<Call>& calls) {
  Steps steps;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const Call& call = calls[i];
    if (call.name == "fsync" || call.name == "fdatasync") {
      (steps.placed == SIZE_MAX ? steps.data_synced : steps.folder_synced) = i;
    }
    if ((call.name.starts_with("link") || call.name.starts_with("rename")) &&
        call.text.find("vesk42result.txt\"") != std::string::npos &&
        call.text.find("\"vesk42result.txt\"") != std::string::npos) {
      steps.placed = i;
    }
    steps.renames += call.name.starts_with("rename") ? 1 : 0;
  }
  return steps;
}

TEST_F(SaveUnderFaults, TheContentIsDurableBeforeItTakesTheNameAndTheNameAfter) {
  const Steps steps = steps_of(save_calls());
  ASSERT_NE(steps.placed, SIZE_MAX) << "the new file never took the name";
  EXPECT_LT(steps.data_synced, steps.placed) << "the content was not synced before the rename";
  EXPECT_NE(steps.folder_synced, SIZE_MAX) << "the folder was never synced after the rename";
}

TEST_F(SaveUnderFaults, ANewFileTakesItsNameInOneStepWithoutATemporaryName) {
  const std::vector<Call> calls = calls_of_the_save(false);
  const Steps steps = steps_of(calls);
  ASSERT_NE(steps.placed, SIZE_MAX) << "the new file never took the name";
  EXPECT_TRUE(calls[steps.placed].name.starts_with("link")) << calls[steps.placed].text;
  EXPECT_EQ(steps.renames, 0) << "a new file went through a temporary name";
  EXPECT_LT(steps.data_synced, steps.placed);
  EXPECT_NE(steps.folder_synced, SIZE_MAX);
}

TEST(SaveUnderALimit, AFileSizeLimitIsReportedLikeAFullDisk) {
  if (program_is_for_windows()) {
    GTEST_SKIP() << "Windows has no file-size limit";
  }
  // The result is about 2.8 KiB; only 1 KiB fits, and SIGXFSZ keeps its default action.
  const Outcome got = run({}, [] {
    ::signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{1024, 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  });
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.err, "vesk42: cannot save vesk42result.txt: File too large\n");
  EXPECT_EQ(got.out, read_file(kOrdinary / "stdout"));
  EXPECT_EQ(got.file, kEarlier);
  EXPECT_EQ(got.strays, std::vector<std::string>{});
}

}  // namespace
}  // namespace vesk42::testing
