// The built program when its result cannot be saved at its end, for what could not be known
// before the first question: said on the standard error, exit status 1, the console unchanged,
// an earlier result untouched and no stray file left.
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/child_process.hpp"
#include "support/folder_watch.hpp"
#include "support/program_under_test.hpp"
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
  program.write(platform_text(ordinary_input()));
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
    EXPECT_EQ(std::ranges::count(without_rescue(run.err), '\n'), 1) << run.err;
  } else {
    EXPECT_EQ(without_rescue(run.err), platform_text(prefix + reason + "\n"));
  }
  EXPECT_EQ(run.out, platform_text(ordinary_dialogue()));
}

TEST(SaveFailure, ADiskThatFillsUpHalfWay) {
  ScratchDir dir;
  write_file(dir.path() / "vesk42result.txt", kEarlier);

  expect_failed_save(run_ordinary(program_command(), dir.path(),
                                  [] {
                                    // The result is 2808 bytes; the limit holds the
                                    // shortest record (2783 bytes, every name empty), so the
                                    // check before the first question lets the run go ahead.
                                    ::signal(SIGXFSZ, SIG_IGN);
                                    const rlimit limit{2795, 2795};
                                    ::setrlimit(RLIMIT_FSIZE, &limit);
                                  }),
                     // Wine turns the exceeded limit into a Windows error of its own choosing.
                     program_is_for_windows() ? "" : "File too large");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"vesk42result.txt"});
  EXPECT_EQ(read_file(dir.path() / "vesk42result.txt"), kEarlier);
}

/// A run that waits at its first question while `meanwhile` changes the folder, then answers.
RunOutcome run_changed_meanwhile(const std::vector<std::string>& args, const fs::path& cwd,
                                 const std::function<void()>& meanwhile) {
  std::vector<std::string> command = program_command();
  command.insert(command.end(), args.begin(), args.end());
  ChildProcess program(command, cwd);
  EXPECT_TRUE(program.waiting_for_input());
  meanwhile();
  program.write(platform_text(ordinary_input()));
  program.close_input();
  const int status = program.wait();
  return {status, program.out(), program.err()};
}

// What was sound before the first question can change during the interview: the save still
// makes every check of its own.
TEST(SaveFailure, AFolderThatGoesAwayDuringTheInterview) {
  ScratchDir dir;
  fs::create_directory(dir.path() / "study");
  const RunOutcome run = run_changed_meanwhile({"-o", "study/p017.txt"}, dir.path(),
                                               [&] { fs::remove(dir.path() / "study"); });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(without_rescue(run.err),
            platform_text("vesk42: cannot save study/p017.txt: the folder study does not exist\n"));
  // Kept instead, on every system, and told.
  EXPECT_NE(run.err.find("vesk42: the record is kept in "), std::string::npos) << run.err;
  EXPECT_EQ(run.out, platform_text(ordinary_dialogue()));
  EXPECT_EQ(dir.entries(), std::vector<std::string>{});
}

unsigned mode_of(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777U;
}

// A finished interview whose save fails at the end is kept whole in the user's own folder, as
// privately as any record, and the run says where, with the command that moves it into place;
// the rescued record reads in a table as any.
TEST(SaveFailure, AFinishedInterviewWhoseSaveFailsIsKeptInTheRescueFolder) {
  VESK42_ONLY_ON_LINUX("the rescue folder under XDG_STATE_HOME, and a shell to move it");
  ScratchDir dir;
  const ScratchRescueFolder rescue;
  // A folder name a shell would split and unquote, to show the command moves it all the same.
  const std::string folder = "it's study";
  std::vector<std::string> commands;
  for (const std::string kept : {"p017.txt", "p017-2.txt"}) {
    fs::create_directory(dir.path() / folder);
    const RunOutcome run = run_changed_meanwhile({"-o", folder + "/p017.txt"}, dir.path(),
                                                 [&] { fs::remove(dir.path() / folder); });
    EXPECT_EQ(run.status, 1);
    const std::string copy = (rescue.rescued() / kept).string();
    const std::string told = "vesk42: cannot save " + folder + "/p017.txt: the folder " + folder +
                             " does not exist\nvesk42: the record is kept in " + copy +
                             " instead; to move it into place: ";
    EXPECT_TRUE(run.err.starts_with(told) && run.err.ends_with("\n")) << run.err;
    commands.push_back(run.err.substr(told.size(), run.err.size() - told.size() - 1));
    EXPECT_EQ(run.out, ordinary_dialogue());
    EXPECT_EQ(read_file(copy), ordinary_record());
    EXPECT_EQ(mode_of(copy), 0600U);
  }
  EXPECT_EQ(mode_of(rescue.state() / "vesk42"), 0700U);
  EXPECT_EQ(mode_of(rescue.rescued()), 0700U);
  const Finished table =
      run_to_end({program_command().front(), "--table", rescue.rescued().string()}, dir.path(), "");
  EXPECT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(files_tabled(table.out),
            (std::vector<std::string>{(rescue.rescued() / "p017-2.txt").string(),
                                      (rescue.rescued() / "p017.txt").string()}));
  // The command told, run at a shell, moves the record into place; the second never replaces it.
  fs::create_directory(dir.path() / folder);
  for (const std::string& command : commands) {
    const Finished moved = run_to_end({"/bin/sh", "-c", command}, dir.path(), "");
    EXPECT_EQ(moved.status, 0) << command << ": " << moved.err;
  }
  EXPECT_EQ(read_file(dir.path() / folder / "p017.txt"), ordinary_record());
  EXPECT_EQ(entries_of(rescue.rescued()), std::vector<std::string>{"p017-2.txt"});
}

/// Where the Windows path `path` on drive C is in the test session's Wine prefix.
fs::path in_wine_prefix(const std::string& path) {
  const char* prefix = std::getenv("WINEPREFIX");
  EXPECT_NE(prefix, nullptr);
  std::string relative = path.substr(std::string_view("C:\\").size());
  std::ranges::replace(relative, '\\', '/');
  return fs::path(prefix != nullptr ? prefix : "") / "drive_c" / relative;
}

// On Windows, in the user's local application data of the session's Wine prefix (Wine sets that
// folder itself): the record kept whole, the line with it, and the told command run by cmd.
TEST(SaveFailure, AFinishedInterviewWhoseSaveFailsIsKeptInTheRescueFolderOnWindows) {
  VESK42_ONLY_ON_WINDOWS("the rescue folder in the local application data, and cmd to move it");
  ScratchDir dir;
  fs::create_directory(dir.path() / "study");
  const RunOutcome run = run_changed_meanwhile({"-o", "study\\p017.txt"}, dir.path(),
                                               [&] { fs::remove(dir.path() / "study"); });
  EXPECT_EQ(run.status, 1);
  const std::string told =
      "vesk42: cannot save study\\p017.txt: the folder study does not exist\r\n"
      "vesk42: the record is kept in ";
  ASSERT_TRUE(run.err.starts_with(told)) << run.err;
  const std::string rest = run.err.substr(told.size());
  const std::size_t end = rest.find(" instead; to move it into place: ");
  ASSERT_NE(end, std::string::npos) << run.err;
  const std::string copy = rest.substr(0, end);
  EXPECT_TRUE(copy.starts_with("C:\\") && copy.ends_with(".txt") &&
              copy.find("\\AppData\\Local\\vesk42\\rescued\\p017") != std::string::npos)
      << copy;
  const std::string command =
      rest.substr(end + std::string_view(" instead; to move it into place: ").size());
  EXPECT_EQ(command, "move \"" + copy + "\" \"study\\p017.txt\"\r\n");
  EXPECT_EQ(read_file(in_wine_prefix(copy)), platform_text(ordinary_record()));
  fs::create_directory(dir.path() / "study");
  // The command as cmd takes it apart: Wine would quote it again as one argument.
  const Finished moved = run_to_end(
      {program_command().front(), "cmd", "/c", "move", copy, "study\\p017.txt"}, dir.path(), "");
  EXPECT_EQ(moved.status, 0) << moved.err;
  EXPECT_EQ(read_file(dir.path() / "study" / "p017.txt"), platform_text(ordinary_record()));
  EXPECT_FALSE(fs::exists(in_wine_prefix(copy)));
}

// Only where the rescue fails too is the record lost, and the run says so.
TEST(SaveFailure, ARecordThatCannotBeRescuedEitherIsToldAsLost) {
  VESK42_ONLY_ON_LINUX("the rescue folder under XDG_STATE_HOME");
  ScratchDir dir;
  const ScratchRescueFolder rescue;
  write_file(rescue.state() / "vesk42", "a file where the rescue folder would be");
  fs::create_directory(dir.path() / "study");
  const RunOutcome run = run_changed_meanwhile({"-o", "study/p017.txt"}, dir.path(),
                                               [&] { fs::remove(dir.path() / "study"); });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "vesk42: cannot save study/p017.txt: the folder study does not exist\n"
            "vesk42: the record could not be kept in " +
                (rescue.state() / "vesk42" / "rescued").string() +
                " either (Not a directory): it is lost\n");
}

// The usual file found at the start and removed while the respondent answers (by its owner, or a
// sync client): nothing is left to replace, and the record takes the name as a new file would,
// at once and on every system, never retried until the save gives up.
TEST(SaveFailure, AnEarlierRecordRemovedDuringTheInterviewLeavesTheNameToTheNewOne) {
  ScratchDir dir;
  write_file(dir.path() / "vesk42result.txt", kEarlier);
  const RunOutcome run =
      run_changed_meanwhile({}, dir.path(), [&] { fs::remove(dir.path() / "vesk42result.txt"); });
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(read_file(dir.path() / "vesk42result.txt"), platform_text(ordinary_record()));
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"vesk42result.txt"});
}

// Found at the save's start, then held by another program that removes it as it lets go (a sync
// client): the save waits for the hold, finds the name free, and takes it as a new file would,
// never retrying a replacement of a file that is gone until it gives up.
TEST(SaveFailure, ARecordRemovedWhileTheSaveWaitsLeavesTheNameToTheNewOne) {
  VESK42_ONLY_ON_WINDOWS("a file held open without sharing, by a Windows program");
  ScratchDir dir;
  write_file(dir.path() / "vesk42result.txt", kEarlier);
  ChildProcess program(program_command(), dir.path());
  ASSERT_TRUE(program.waiting_for_input()) << program.err();
  const char* hold_file = std::getenv("VESK42_HOLD_FILE");
  ASSERT_NE(hold_file, nullptr);
  ChildProcess holder({program_command().front(), hold_file, "vesk42result.txt", "0", "delete"},
                      dir.path());
  ASSERT_TRUE(holder.read_until("holding\r\n")) << holder.err();
  // Wine opens the file on Linux at each of the save's tries, refused or not: a save that has
  // looked at the file three times (once as it begins, then a try refused and the next) waits.
  FolderWatch watch(dir.path());
  program.write(platform_text(ordinary_input()));
  program.close_input();
  ASSERT_TRUE(program.wait_until([&] { return watch.times_opened("vesk42result.txt") >= 3; }))
      << program.err();
  holder.close_input();
  EXPECT_EQ(holder.wait(), 0) << holder.err();
  EXPECT_EQ(program.wait(), 0) << program.err();
  EXPECT_EQ(program.err(), "");
  EXPECT_EQ(read_file(dir.path() / "vesk42result.txt"), platform_text(ordinary_record()));
}

}  // namespace
}  // namespace vesk42::testing
