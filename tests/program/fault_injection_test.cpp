// The save under injected faults, along every path it can take (an earlier file, a new one, a
// chain of links, the named-file fallback, the in-place write): every system call it makes, found
// from a traced run of that path, is made to fail, killed at, and interrupted at in turn
// (strace's fault injection). The result file is always the earlier one or the new one complete,
// with no stray file left, and the trace shows the content made durable before it takes the name.
#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <signal.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "support/access_control.hpp"
#include "support/child_process.hpp"
#include "support/program_under_test.hpp"
#include "support/requirements.hpp"
#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {

namespace fs = std::filesystem;

/// One way through the save, set up in a fresh folder before each run.
struct SavePath {
  std::string name;
  std::function<void(const fs::path&)> prepare;
  std::string result;   ///< the file that takes the result
  bool earlier;         ///< `result` holds an earlier result before the run
  bool in_place;        ///< written where it is, by the unprivileged runner
  bool force_fallback;  ///< the unnamed new file refused as "not supported"
};

void PrintTo(const SavePath& path, std::ostream* os) {
  *os << path.name;
}

std::vector<SavePath> save_paths() {
  const auto earlier_file = [](const fs::path& dir) {
    write_file(dir / "vesk42result.txt", kEarlier);
  };
  return {
      {"AnEarlierFile", earlier_file, "vesk42result.txt", true, false, false},
      {"NoEarlierFile", [](const fs::path&) {}, "vesk42result.txt", false, false, false},
      {"AChainOfLinks",
       [](const fs::path& dir) {
         write_file(dir / "real.txt", kEarlier);
         fs::create_symlink("l2", dir / "l1");
         fs::create_symlink("real.txt", dir / "l2");
         fs::create_symlink("l1", dir / "vesk42result.txt");
       },
       "real.txt", true, false, false},
      {"TheNamedFileFallback", earlier_file, "vesk42result.txt", true, false, true},
      // An earlier file whose owner shared it by name and labelled it: each is set on the new
      // file by a call of its own.
      {"AnEarlierFileWithAnAclAndAttributes",
       [](const fs::path& dir) {
         const fs::path file = dir / "vesk42result.txt";
         write_file(file, kEarlier);
         ASSERT_TRUE(set_acl(file, "u::rw-,u:4242:r--,g::---,m::r--,o::---"));
         ASSERT_EQ(::setxattr(file.c_str(), "user.study", "P017", 4, 0), 0);
         ASSERT_EQ(::setxattr(file.c_str(), "security.vesk42study", "P017", 4, 0), 0);
       },
       "vesk42result.txt", true, false, false},
      // A writable file in a folder where the runner may make no new file.
      {"TheInPlaceWrite",
       [](const fs::path& dir) {
         write_file(dir / "vesk42result.txt", kEarlier);
         fs::permissions(dir / "vesk42result.txt",
                         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                             fs::perms::group_write | fs::perms::others_read |
                             fs::perms::others_write);
         fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
       },
       "vesk42result.txt", true, true, false},
  };
}

struct Call {
  std::size_t line;    ///< its place in the traced run
  std::string text;    ///< as strace showed it
  std::string name;    ///< the system call
  int occurrence;      ///< how many calls of that name the run had made, this one included
  bool after_placing;  ///< the new file is already in the target's place when it is made
  /// Made by the check before the first question, which rehearses the save and undoes it.
  bool in_rehearsal = false;
  /// Closes a file opened only to be read: the earlier file, for its attributes, or the
  /// system's list of attributes to leave alone.
  bool closes_a_file_read = false;
};

struct Outcome {
  int status;  ///< -1: ended by a signal
  std::string out;
  std::string err;
  std::string file;                 ///< the path's result file afterwards; "" where there is none
  std::vector<std::string> strays;  ///< any other new name left in the folder
  std::string last_calls;           ///< where a run ended by a signal, the end of its trace
};

std::set<std::string> names_in(const fs::path& dir) {
  const std::vector<std::string> names = entries_of(dir);
  return {names.begin(), names.end()};
}

/// One ordinary run of `path` in a fresh folder, started through `prefix` (strace, with its
/// injections); the input comes from a file, as a respondent's answers typed ahead would.
Outcome run(const SavePath& path, const std::vector<std::string>& prefix,
            const std::function<void()>& in_child = {}) {
  ScratchDir scratch;
  const fs::path dir = scratch.path() / "run";
  fs::create_directory(dir);
  std::vector<std::string> command = prefix;
  if (path.in_place) {
    ::chmod(scratch.path().c_str(), 0755);
  }
  const std::vector<std::string> runner =
      path.in_place ? program_as_nobody(scratch.path()) : program_command();
  command.insert(command.end(), runner.begin(), runner.end());
  path.prepare(dir);
  const std::set<std::string> before = names_in(dir);
  const std::string input = (kOrdinary / "input").string();
  ChildProcess program(command, dir, [&] {
    ::dup2(::open(input.c_str(), O_RDONLY), 0);
    if (in_child) {
      in_child();
    }
  });
  Outcome outcome{program.wait(), program.out(), program.err(), "", {}, ""};
  if (fs::exists(dir / path.result)) {
    outcome.file = read_file(dir / path.result);
  }
  for (const std::string& name : names_in(dir)) {
    if (!before.contains(name) && name != path.result) {
      outcome.strays.push_back(name);
    }
  }
  return outcome;
}

std::vector<std::string> under_strace(const std::vector<std::string>& options) {
  std::vector<std::string> command{kStrace, "-qq"};
  command.insert(command.end(), options.begin(), options.end());
  return command;
}

/// The calls the save makes along `path`: those of its rehearsal, from the first look at the
/// result's name to the greeting, and those of the save itself, everything between the last
/// output before the exit prompt and the exit prompt; taken from a traced run that carries
/// `forced`.
std::vector<Call> trace_the_save(const SavePath& path, const std::vector<std::string>& forced) {
  ScratchDir dir;
  const fs::path trace = dir.path() / "trace";
  std::vector<std::string> options{"-s", "100000", "-o", trace.string()};
  options.insert(options.end(), forced.begin(), forced.end());
  const Outcome clean = run(path, under_strace(options));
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
  std::size_t greeting = 0;
  while (greeting < lines.size() && !is_output(lines[greeting])) {
    ++greeting;
  }
  std::size_t rehearsal = 0;
  while (rehearsal < greeting &&
         lines[rehearsal].find("\"vesk42result.txt\"") == std::string::npos) {
    ++rehearsal;
  }
  EXPECT_LT(rehearsal, greeting) << "the save was not rehearsed before the greeting";

  std::map<std::string, int> seen;
  std::vector<Call> calls;
  std::size_t placed = lines.size();
  std::set<std::string> read_fds;  // files open only to be read, by descriptor
  for (std::size_t i = 0; i < prompt; ++i) {
    const auto paren = lines[i].find('(');
    if (paren == std::string::npos || lines[i].starts_with("---") || lines[i].starts_with("+++")) {
      continue;
    }
    const std::string name = lines[i].substr(0, paren);
    const int occurrence = ++seen[name];
    const bool in_rehearsal = i >= rehearsal && i < greeting;
    if (i < start && !in_rehearsal) {
      continue;
    }
    // The last rename or link is the one that puts the new file in place.
    if (!in_rehearsal && (name.starts_with("rename") || name.starts_with("link"))) {
      placed = i;
    }
    Call call{i, lines[i], name, occurrence, false, in_rehearsal};
    if (call.text.find("O_RDONLY|O_NONBLOCK|O_NOFOLLOW") != std::string::npos ||
        call.text.find("\"/etc/xattr.conf\"") != std::string::npos) {
      read_fds.insert(call.text.substr(call.text.rfind(" = ") + 3));
    } else if (name == "close") {
      const std::string fd = call.text.substr(6, call.text.find(')') - 6);
      call.closes_a_file_read = read_fds.erase(fd) > 0;
    }
    calls.push_back(call);
  }
  // A file written in place is in place once its new content is durable.
  for (std::size_t i = start; placed == lines.size() && i < prompt; ++i) {
    placed = lines[i].starts_with("fsync(") ? i : placed;
  }
  for (Call& call : calls) {
    call.after_placing = !call.in_rehearsal && call.line > placed;
  }
  return calls;
}

/// The strace options every run of `path` carries, and the calls of its save.
struct TracedPath {
  std::vector<std::string> forced;
  std::string forced_call;  ///< takes no other injection: strace keeps one per system call
  std::vector<Call> calls;
};

TracedPath trace_path(const SavePath& path) {
  TracedPath traced_path;
  if (path.force_fallback) {
    // The unnamed file's open, found in a run that is not forced, answers "not supported".
    for (const Call& call : trace_the_save(path, {})) {
      if (!call.in_rehearsal && call.text.find("O_TMPFILE") != std::string::npos) {
        traced_path.forced = {"-e", "inject=" + call.name + ":error=EOPNOTSUPP:when=" +
                                        std::to_string(call.occurrence)};
        traced_path.forced_call = call.name;
      }
    }
    EXPECT_FALSE(traced_path.forced.empty()) << "no unnamed file was opened";
  }
  traced_path.calls = trace_the_save(path, traced_path.forced);
  return traced_path;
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
  if (call.text.find("O_RDONLY|O_NONBLOCK|O_NOFOLLOW") != std::string::npos) {
    return {{"EACCES", true}, {"EIO", false}};
  }
  // The rehearsal's files are only let go: a failed close there changes nothing.
  if (name == "close" && (call.closes_a_file_read || call.in_rehearsal)) {
    return {{"EIO", true}};
  }
  // The system's list of attributes to leave alone: without it, none is left out.
  if (call.text.find("\"/etc/xattr.conf\"") != std::string::npos) {
    return {{"EACCES", true}};
  }
  // The hold on a file written in place: a file system without locks has it written unlocked.
  if (call.text.find("F_OFD_SETLK") != std::string::npos) {
    return {{"ENOLCK", true}, {"EOPNOTSUPP", true}, {"EIO", false}};
  }
  if (name.starts_with("write") || name.starts_with("pwrite") || name.ends_with("sync") ||
      name == "ftruncate") {
    return {{"EIO", false}, {"ENOSPC", false}, {"EDQUOT", false}};
  }
  // Reserving space: a file system without the call has the new file filled instead.
  if (name == "fallocate") {
    return {{"ENOSPC", false}, {"EDQUOT", false}, {"EOPNOTSUPP", true}};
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
  // Setting them on the new file: a security attribute may be the system's alone to set.
  if (name.ends_with("setxattr")) {
    const bool security = call.text.find("\"security.") != std::string::npos;
    return {{"EOPNOTSUPP", true}, {"EPERM", security}, {"EIO", false}};
  }
  return {};
}

std::string reason_of(const std::string& errno_name) {
  static const std::map<std::string, int> kCodes{
      {"EIO", EIO},       {"ENOSPC", ENOSPC}, {"EDQUOT", EDQUOT}, {"EACCES", EACCES},
      {"EROFS", EROFS},   {"EPERM", EPERM},   {"ENOSYS", ENOSYS}, {"EOPNOTSUPP", EOPNOTSUPP},
      {"EINVAL", EINVAL}, {"ENOLCK", ENOLCK}};
  return std::generic_category().message(kCodes.at(errno_name));
}

std::string describe(const Call& call) {
  return call.name + " #" + std::to_string(call.occurrence);
}

class SaveUnderFaults : public ::testing::TestWithParam<SavePath> {
 protected:
  void SetUp() override {
    VESK42_ONLY_ON_LINUX("strace traces Linux programs");
    if (kSanitizedBuild) {
      GTEST_SKIP() << "the sanitizer's runtime makes system calls of its own during the save, and "
                      "cannot run under a tracer; the plain build runs these";
    }
    VESK42_REQUIRE(::access(kStrace, X_OK) == 0, "strace");
    if (GetParam().in_place) {
      VESK42_REQUIRE(::geteuid() == 0, "root, to run as a user who may not replace the file");
      VESK42_REQUIRE(::access("/usr/bin/setpriv", X_OK) == 0, "setpriv (util-linux)");
    }
    path_ = trace_path(GetParam());
    ASSERT_FALSE(path_.calls.empty());
    before_ = GetParam().earlier ? kEarlier : "";
    expected_out_ = ordinary_dialogue();
    expected_file_ = ordinary_record();
  }

  /// A run with `injection` on top of what the path always carries. One that ends by a signal
  /// keeps the end of its trace, to show where.
  Outcome run_with(const std::string& injection) const {
    const ScratchDir traces;
    const fs::path trace = traces.path() / "trace";
    std::vector<std::string> options{"-o", trace.string()};
    options.insert(options.end(), path_.forced.begin(), path_.forced.end());
    options.insert(options.end(), {"-e", "inject=" + injection});
    Outcome outcome = run(GetParam(), under_strace(options));
    if (outcome.status == -1 && fs::exists(trace)) {
      const std::string calls = read_file(trace);
      outcome.last_calls =
          "\n" + calls.substr(calls.size() - std::min<std::size_t>(calls.size(), 2000));
    }
    return outcome;
  }

  /// Calls that may take an injection of their own.
  std::vector<Call> injectable() const {
    std::vector<Call> calls;
    for (const Call& call : path_.calls) {
      if (call.name != path_.forced_call) {
        calls.push_back(call);
      }
    }
    return calls;
  }

  /// What an in-place write may leave after a failure half-way: a beginning of the new text.
  bool partial(const std::string& file) const {
    return GetParam().in_place && expected_file_.starts_with(file);
  }

  TracedPath path_;
  std::string before_;
  std::string expected_out_;
  std::string expected_file_;
};

TEST_P(SaveUnderFaults, EachFailedCallIsReportedAndLeavesTheEarlierFileOrTheNewOneWhole) {
  int cases = 0;
  for (const Call& call : injectable()) {
    for (const auto& [error, skipped] : errors_for(call)) {
      SCOPED_TRACE(describe(call) + (call.in_rehearsal ? " (rehearsal)" : "") + " fails with " +
                   error);
      ++cases;
      const Outcome got =
          run_with(call.name + ":error=" + error + ":when=" + std::to_string(call.occurrence));
      EXPECT_EQ(got.strays, std::vector<std::string>{});
      // Once the new file has its name the save has succeeded, whatever fails after it. An I/O
      // error once is what a share whose connection dropped a moment answers: the whole save
      // (or its rehearsal) is tried again, and succeeds.
      if (skipped || call.after_placing || error == "EIO") {
        EXPECT_EQ(got.status, 0) << got.err << got.last_calls;
        EXPECT_EQ(got.out, expected_out_);
        EXPECT_EQ(got.file, expected_file_);
        continue;
      }
      EXPECT_EQ(got.status, 1) << got.last_calls;
      EXPECT_EQ(without_rescue(got.err),
                "vesk42: cannot save vesk42result.txt: " + reason_of(error) + "\n");
      if (call.in_rehearsal) {
        // Refused before the first question, and undone.
        EXPECT_EQ(got.out, "");
        EXPECT_EQ(got.file, before_);
        continue;
      }
      EXPECT_EQ(got.out, expected_out_);
      if (!partial(got.file)) {
        EXPECT_EQ(got.file, before_);
      }
    }
  }
  EXPECT_GT(cases, 0);
  std::cout << cases << " failed calls injected over " << path_.calls.size()
            << " calls of the save and its rehearsal\n";
}

// An I/O error that lasts is a failing disk, not a share that dropped its connection: the save
// is tried again a few times, then told, and the earlier file is as it was.
TEST(SaveUnderFaults, AnIoErrorThatLastsIsToldAfterTheSaveWasTriedAgain) {
  if (kSanitizedBuild) {
    GTEST_SKIP() << "the sanitizer's runtime cannot run under a tracer; the plain build runs this";
  }
  VESK42_ONLY_ON_LINUX("strace injects the faults");
  VESK42_REQUIRE(::access(kStrace, X_OK) == 0, "strace");
  ScratchDir dir;
  write_file(dir.path() / "vesk42result.txt", kEarlier);
  const fs::path trace = dir.path() / "trace";
  const Finished got =
      run_to_end(traced(trace, {"-e", "trace=fsync", "-e", "inject=fsync:error=EIO"}), dir.path(),
                 ordinary_input());
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(without_rescue(got.err), "vesk42: cannot save vesk42result.txt: Input/output error\n");
  EXPECT_EQ(got.out, ordinary_dialogue());
  // The rescue copy meets the same failing disk, and says the record is lost.
  EXPECT_TRUE(got.err.ends_with(" either (Input/output error): it is lost\n")) << got.err;
  // Four whole saves, each up to its sync: the first and three more; then the rescue's four.
  const std::string calls = read_file(trace);
  EXPECT_EQ(std::ranges::count(calls, '\n'), 8) << calls;
  EXPECT_EQ(read_file(dir.path() / "vesk42result.txt"), kEarlier);
  EXPECT_EQ(entries_of(dir.path()), (std::vector<std::string>{"trace", "vesk42result.txt"}));
}

TEST_P(SaveUnderFaults, AKillAtAnyCallLeavesTheEarlierFileOrTheNewOneWhole) {
  std::vector<std::string> leaving_a_stray;
  for (const Call& call : injectable()) {
    SCOPED_TRACE("killed at " + describe(call));
    const Outcome got =
        run_with(call.name + ":signal=SIGKILL:when=" + std::to_string(call.occurrence));
    EXPECT_EQ(got.status, -1);
    EXPECT_TRUE(got.file == before_ || got.file == expected_file_ || partial(got.file))
        << got.file.substr(0, 80);
    for (const std::string& stray : got.strays) {
      EXPECT_TRUE(stray.starts_with("." + GetParam().result + "."))
          << "not the hidden new file: " << stray;
    }
    if (!got.strays.empty()) {
      leaving_a_stray.push_back(describe(call));
    }
  }
  std::cout << leaving_a_stray.size() << " of " << path_.calls.size()
            << " kill points leave a stray file:";
  for (const std::string& point : leaving_a_stray) {
    std::cout << ' ' << point;
  }
  std::cout << '\n';
  if (GetParam().force_fallback) {
    return;  // the named new file has its hidden name for the whole save
  }
  // Only the instant between linking the new file in and renaming it over an earlier one.
  EXPECT_LE(leaving_a_stray.size(), GetParam().earlier && !GetParam().in_place ? 1U : 0U);
}

TEST_P(SaveUnderFaults, AnInterruptDuringTheSaveTakesEffectOnlyWhenTheSaveIsComplete) {
  // Signals are held from the save's very first call: even its first look at the target may
  // rename it onto itself, and a run ended there would have no record.
  const auto first_of_the_save =
      std::ranges::find_if(path_.calls, [](const Call& call) { return !call.in_rehearsal; });
  ASSERT_NE(first_of_the_save, path_.calls.end());
  EXPECT_EQ(first_of_the_save->name, "rt_sigprocmask")
      << "the save made a call before it held signals back: " << first_of_the_save->text;
  for (const char* signal : {"SIGINT", "SIGTERM", "SIGHUP", "SIGQUIT"}) {
    for (const Call& call : injectable()) {
      SCOPED_TRACE(std::string(signal) + " at " + describe(call) +
                   (call.in_rehearsal ? " (rehearsal)" : ""));
      const Outcome got =
          run_with(call.name + ":signal=" + signal + ":when=" + std::to_string(call.occurrence));
      EXPECT_EQ(got.status, -1) << "the signal had no effect";
      EXPECT_EQ(got.strays, std::vector<std::string>{});
      if (call.in_rehearsal) {
        EXPECT_EQ(got.out, "") << "the rehearsal went on to the first question";
        EXPECT_EQ(got.file, before_);
        continue;
      }
      EXPECT_FALSE(got.out.ends_with("Please press ENTER twice to exit...\n"))
          << "the signal took effect only after the save's end";
      EXPECT_EQ(got.file, expected_file_) << "the signal ended the save half-way";
    }
  }
}

/// Where in the save each step happens, by the calls that make it.
struct Steps {
  std::size_t data_synced = SIZE_MAX;  ///< the new file's content made durable
  std::size_t placed = SIZE_MAX;       ///< the new file takes the result's name
  std::size_t folder_synced = SIZE_MAX;
  int renames = 0;
};

Steps steps_of(const std::vector<Call>& calls, const std::string& result) {
  Steps steps;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const Call& call = calls[i];
    if (call.name == "fsync" || call.name == "fdatasync") {
      (steps.placed == SIZE_MAX ? steps.data_synced : steps.folder_synced) = i;
    }
    // A rename of the result onto itself (the check that it may be renamed over) is no step.
    const std::string quoted = "\"" + result + "\"";
    const auto named = call.text.find(quoted);
    const bool onto_itself = named != std::string::npos &&
                             call.text.find(quoted, named + quoted.size()) != std::string::npos;
    if ((call.name.starts_with("link") || call.name.starts_with("rename")) &&
        named != std::string::npos && !onto_itself) {
      steps.placed = i;
    }
    steps.renames += call.name.starts_with("rename") ? 1 : 0;
  }
  return steps;
}

TEST_P(SaveUnderFaults, TheContentIsDurableBeforeItTakesTheNameAndTheNameAfter) {
  const Steps steps = steps_of(path_.calls, GetParam().result);
  if (GetParam().in_place) {
    EXPECT_EQ(steps.placed, SIZE_MAX) << "a file written in place was replaced";
    EXPECT_NE(steps.data_synced, SIZE_MAX) << "the content was never synced";
    // Room is set aside before the earlier text is overwritten, and nothing cuts it first.
    std::size_t reserved = SIZE_MAX;
    std::size_t written = SIZE_MAX;
    std::size_t cut = SIZE_MAX;
    for (std::size_t i = 0; i < path_.calls.size(); ++i) {
      const Call& call = path_.calls[i];
      if (call.in_rehearsal) {
        continue;
      }
      if (call.name == "fallocate" && reserved == SIZE_MAX) {
        reserved = i;
      } else if (call.name.starts_with("write") && written == SIZE_MAX) {
        written = i;
      } else if (call.name == "ftruncate" && cut == SIZE_MAX) {
        cut = i;
      }
    }
    EXPECT_LT(reserved, written) << "the earlier text was overwritten before room was set aside";
    EXPECT_GT(cut, written) << "the earlier text was cut before the new one was written";
    return;
  }
  ASSERT_NE(steps.placed, SIZE_MAX) << "the new file never took the name";
  EXPECT_LT(steps.data_synced, steps.placed) << "the content was not synced before the rename";
  EXPECT_NE(steps.folder_synced, SIZE_MAX) << "the folder was never synced after the rename";
  if (!GetParam().earlier && !GetParam().force_fallback) {
    EXPECT_TRUE(path_.calls[steps.placed].name.starts_with("link"))
        << path_.calls[steps.placed].text;
    EXPECT_EQ(steps.renames, 0) << "a new file went through a temporary name";
  }
}

INSTANTIATE_TEST_SUITE_P(Program, SaveUnderFaults, ::testing::ValuesIn(save_paths()),
                         [](const auto& test) { return test.param.name; });

/// The hidden name the new file is linked under before it is renamed over the earlier one.
std::string hidden_name_of_a_run() {
  const SavePath path = save_paths().front();  // a copy: the list is a temporary
  for (const Call& call : trace_the_save(path, {})) {
    const auto at = call.text.find(".vesk42result.txt.");
    if (call.name.starts_with("link") && at != std::string::npos) {
      return call.text.substr(at, call.text.find('"', at) - at);
    }
  }
  return "";
}

TEST(SaveUnderATracer, EachRunHidesItsNewFileUnderANameOfItsOwn) {
  VESK42_ONLY_ON_LINUX("strace traces Linux programs");
  if (kSanitizedBuild) {
    GTEST_SKIP() << "strace traces the plain build";
  }
  VESK42_REQUIRE(::access(kStrace, X_OK) == 0, "strace");
  // A fixed name would let one stale file, left by a power cut, block every later save.
  const std::string first = hidden_name_of_a_run();
  const std::string second = hidden_name_of_a_run();
  ASSERT_FALSE(first.empty()) << "the new file was never linked under a hidden name";
  EXPECT_NE(first, second);
}

TEST(SaveUnderATracer, EveryNameTheCheckAndTheSaveMakeBesideTheRecordIsHidden) {
  VESK42_ONLY_ON_LINUX("strace traces Linux programs");
  if (kSanitizedBuild) {
    GTEST_SKIP() << "strace traces the plain build";
  }
  VESK42_REQUIRE(::access(kStrace, X_OK) == 0, "strace");
  // Where no unnamed file can be made (as on a share), the check before the first question makes
  // a probe of the name, and the save a new file under a name of its own: a study's folder, read
  // by a colleague's table meanwhile, must never show either as a file of its own.
  ScratchDir dir;
  const fs::path trace = dir.path() / "trace";
  fs::create_directory(dir.path() / "study");
  const auto run_traced = [&](const std::vector<std::string>& options) {
    std::vector<std::string> command = traced(trace, options);
    command.insert(command.end(), {"--replace", "-o", "study/p017.txt"});
    return run_to_end(command, dir.path(), ordinary_input());
  };
  // The check's and the save's unnamed files are refused as "not supported", as a share refuses
  // them: the check's found in a plain run, the save's in a run where the check's was refused.
  const auto unnamed_opens = [&](const std::string& injected) {
    std::vector<std::string> options{"-e", "trace=openat"};
    if (!injected.empty()) {
      options.insert(options.end(), {"-e", injected});
    }
    EXPECT_EQ(run_traced(options).status, 0);
    fs::remove(dir.path() / "study" / "p017.txt");
    std::vector<int> found;
    std::istringstream opens(read_file(trace));
    int occurrence = 0;
    for (std::string line; std::getline(opens, line);) {
      if (line.starts_with("openat(")) {
        ++occurrence;
        if (line.find("O_TMPFILE") != std::string::npos) {
          found.push_back(occurrence);
        }
      }
    }
    return found;
  };
  const std::vector<int> plain = unnamed_opens("");
  ASSERT_FALSE(plain.empty());
  const std::string check_refused =
      "inject=openat:error=EOPNOTSUPP:when=" + std::to_string(plain.front());
  const std::vector<int> after = unnamed_opens(check_refused);
  ASSERT_GE(after.size(), 2U) << "no unnamed file for the save";
  const Finished got =
      run_traced({"-e", "trace=%file", "-e",
                  "inject=openat:error=EOPNOTSUPP:when=" + std::to_string(after[0]) + "+" +
                      std::to_string(after[1] - after[0])});
  std::istringstream calls(read_file(trace));
  int made = 0;
  for (std::string line; std::getline(calls, line);) {
    const bool creates =
        (line.starts_with("openat(") && line.find("O_CREAT") != std::string::npos &&
         line.find(" = -1 ") == std::string::npos) ||
        line.starts_with("mkdir") || line.starts_with("link") || line.starts_with("rename");
    if (!creates) {
      continue;
    }
    ++made;
    // The last quoted name a call makes is the one it creates.
    const std::size_t end = line.rfind('"');
    const std::size_t start = line.rfind('"', end - 1);
    const std::string name = line.substr(start + 1, end - start - 1);
    // Within the study's folder (named from it, or from the folder it is in), the first part.
    std::string within = name.starts_with("study/") ? name.substr(6) : name;
    within = within.substr(0, within.find('/'));
    EXPECT_TRUE(within.starts_with(".") || within == "p017.txt") << line;
  }
  EXPECT_GT(made, 0) << read_file(trace);
  EXPECT_EQ(got.status, 0) << got.err;
}

TEST(SaveUnderALimit, AFileSizeLimitIsReportedLikeAFullDiskAndARecordThatFitsIsSaved) {
  VESK42_ONLY_ON_LINUX("Windows has no file-size limit");
  // The result is 2808 bytes; 2795 holds the shortest record (2783 bytes, every name empty) but
  // not this one; 2808 holds it to the last byte. SIGXFSZ keeps its default action.
  const std::size_t size = ordinary_record().size();
  for (const rlim_t bytes : {rlim_t{2795}, static_cast<rlim_t>(size)}) {
    SCOPED_TRACE("a limit of " + std::to_string(bytes) + " bytes");
    const Outcome got = run(save_paths().front(), {}, [bytes] {
      ::signal(SIGXFSZ, SIG_DFL);
      const rlimit limit{bytes, bytes};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(got.out, ordinary_dialogue());
    EXPECT_EQ(got.strays, std::vector<std::string>{});
    if (bytes == size) {
      EXPECT_EQ(got.status, 0) << got.err;
      EXPECT_EQ(got.file, ordinary_record());
      continue;
    }
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(without_rescue(got.err), "vesk42: cannot save vesk42result.txt: File too large\n");
    EXPECT_EQ(got.file, kEarlier);
  }
}

}  // namespace
}  // namespace vesk42::testing
