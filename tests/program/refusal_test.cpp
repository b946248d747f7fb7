// Before the first question: a run whose save cannot succeed is refused before the greeting, and
// a record given by -o is never replaced unasked. Each rule of the save has both its sides here:
// what it refuses is refused at once, and what it would do goes ahead, as the user each row
// needs.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "support/access_control.hpp"
#include "support/child_process.hpp"
#include "support/file_tree.hpp"
#include "support/program_under_test.hpp"
#include "support/requirements.hpp"
#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {

namespace fs = std::filesystem;

// When the record there was saved, never whose: a respondent may be reading the screen.
const std::string kAlreadyThere =
    " already exists, saved 2026-12-13T14:05:22Z; give another name, or --replace to replace it";

/// An earlier respondent's record, saved at the moment kAlreadyThere tells.
void earlier_record(const fs::path& file) {
  write_file(file, kEarlier);
  const std::array<timespec, 2> times{{{1'797'170'722, 0}, {1'797'170'722, 0}}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times.data(), 0), 0);
}

/// Where a row means something: the rules of POSIX folders, links and users, or Windows', or
/// both.
enum class Where { posix, windows, both };

struct RefusalRow {
  std::string name;
  bool as_runner;  ///< run as the unprivileged runner, in the runner's groups and kStaff
  Where where;
  bool needs_root;  ///< to make files of other users, devices, or mounts
  /// Fills the scratch folder; the program runs in its "run" folder.
  std::function<void(const fs::path&)> prepare;
  std::vector<std::string> args;
  /// The whole line on the standard error, after "vesk42: "; "" where the run goes ahead.
  std::string refused;
  /// Where the result lands when the run goes ahead, from the scratch folder; "" for a device.
  std::string written;
  /// Undoes what `prepare` did that the scratch folder's removal cannot.
  std::function<void(const fs::path&)> undo = {};
};

void PrintTo(const RefusalRow& row, std::ostream* os) {
  *os << row.name;
}

RefusalRow refused(std::string name, bool as_runner, Where where, bool needs_root,
                   std::function<void(const fs::path&)> prepare, std::vector<std::string> args,
                   std::string line) {
  return {std::move(name),    as_runner,       where,           needs_root,
          std::move(prepare), std::move(args), std::move(line), ""};
}

RefusalRow goes_ahead(std::string name, bool as_runner, Where where, bool needs_root,
                      std::function<void(const fs::path&)> prepare, std::vector<std::string> args,
                      std::string written) {
  return {std::move(name),    as_runner,       where, needs_root,
          std::move(prepare), std::move(args), "",    std::move(written)};
}

/// Mounts the run folder again on itself, read-only, as a write-protected share or medium.
void mount_read_only(const fs::path& d) {
  const std::string run = (d / "run").string();
  ASSERT_EQ(
      std::system(
          ("mount --bind " + run + " " + run + " && mount -o remount,bind,ro " + run).c_str()),
      0);
}

void unmount(const fs::path& d) {
  static_cast<void>(std::system(("umount " + (d / "run").string()).c_str()));
}

void nothing(const fs::path&) {}

// The runner's folder, which the runner may not write to, and a file in it.
void locked_folder(const fs::path& d) {
  make_dir(d / "run", {0, 0, 0555});
}

std::vector<RefusalRow> rows() {
  return {
      // The folder must be there and be a folder.
      refused("AMissingFolder", false, Where::both, false, nothing, {"-o", "study/p017.txt"},
              "cannot save study/p017.txt: the folder study does not exist"),
      goes_ahead(
          "AFolderThatIsThere", false, Where::both, false,
          [](const fs::path& d) { fs::create_directory(d / "run/study"); },
          {"-o", "study/p017.txt"}, "run/study/p017.txt"),
      refused(
          "AFileWhereTheFolderShouldBe", false, Where::both, false,
          [](const fs::path& d) { write_file(d / "run/notes.txt", kEarlier); },
          {"-o", "notes.txt/p017.txt"}, "cannot save notes.txt/p017.txt: Not a directory"),
      // The target itself must not be a folder.
      refused(
          "AFolderAsTheTarget", false, Where::both, false,
          [](const fs::path& d) { fs::create_directory(d / "run/p017"); }, {"-o", "p017"},
          "cannot save p017: it is a folder; give -o the name of a file in it, such as " +
              std::string(program_is_for_windows() ? "p017\\p017.txt" : "p017/p017.txt")),
      // Its trailing separators are not doubled in the name suggested.
      refused(
          "AFolderWithTrailingSeparatorsAsTheTarget", false, Where::both, false,
          [](const fs::path& d) { fs::create_directory(d / "run/p017"); }, {"-o", "p017//"},
          "cannot save p017//: it is a folder; give -o the name of a file in it, such as " +
              std::string(program_is_for_windows() ? "p017\\p017.txt" : "p017/p017.txt")),
      refused(
          "AFolderInTheWayOfTheUsualFile", false, Where::both, false,
          [](const fs::path& d) {
            fs::create_directory(d / "run/vesk42result.txt");
            write_file(d / "run/vesk42result.txt/kept", kEarlier);
          },
          {}, "cannot save vesk42result.txt: Is a directory"),
      // A record given by -o is replaced only when the operator says so; the usual file always.
      refused(
          "ARecordGivenByOutput", false, Where::both, false,
          [](const fs::path& d) { earlier_record(d / "run/p017.txt"); }, {"-o", "p017.txt"},
          "p017.txt" + kAlreadyThere),
      // An empty file may be another run's claim on the name while it saves, or what a killed
      // run left: never taken over unasked.
      refused(
          "AnEmptyFileGivenByOutput", false, Where::both, false,
          [](const fs::path& d) { write_file(d / "run/p017.txt", ""); }, {"-o", "p017.txt"},
          "p017.txt already exists as an empty file; remove it, or give --replace to replace it"),
      goes_ahead(
          "AnEmptyFileGivenByOutputWithReplace", false, Where::both, false,
          [](const fs::path& d) { write_file(d / "run/p017.txt", ""); },
          {"--replace", "-o", "p017.txt"}, "run/p017.txt"),
      goes_ahead(
          "ARecordGivenByOutputWithReplace", false, Where::both, false,
          [](const fs::path& d) { write_file(d / "run/p017.txt", kEarlier); },
          {"--replace", "-o", "p017.txt"}, "run/p017.txt"),
      goes_ahead(
          "TheUsualFile", false, Where::both, false,
          [](const fs::path& d) { write_file(d / "run/vesk42result.txt", kEarlier); }, {},
          "run/vesk42result.txt"),
      refused(
          "ALinkToARecord", false, Where::posix, false,
          [](const fs::path& d) {
            fs::create_directory(d / "records");
            earlier_record(d / "records/p017.txt");
            fs::create_symlink("../records/p017.txt", d / "run/p017.txt");
          },
          {"-o", "p017.txt"}, "p017.txt" + kAlreadyThere),
      goes_ahead(
          "ALinkToAMissingFile", false, Where::posix, false,
          [](const fs::path& d) {
            fs::create_directory(d / "records");
            fs::create_symlink("../records/p017.txt", d / "run/p017.txt");
          },
          {"-o", "p017.txt"}, "records/p017.txt"),
      refused(
          "ALinkLoop", false, Where::posix, false,
          [](const fs::path& d) {
            fs::create_symlink("loop", d / "run/vesk42result.txt");
            fs::create_symlink("vesk42result.txt", d / "run/loop");
          },
          {}, "cannot save vesk42result.txt: Too many levels of symbolic links"),
      // A folder the runner may not write to: only a file the runner may write is written, where
      // it is.
      refused("AFolderTheRunnerMayNotWrite", true, Where::posix, true, locked_folder, {},
              "cannot save vesk42result.txt: Permission denied"),
      refused(
          "AFolderAndAFileTheRunnerMayNotWrite", true, Where::posix, true,
          [](const fs::path& d) {
            make(d / "run/vesk42result.txt", kEarlier, {0, 0, 0644});
            locked_folder(d);
          },
          {}, "cannot save vesk42result.txt: Permission denied"),
      goes_ahead(
          "AFileTheRunnerMayWriteInAFolderItMayNot", true, Where::posix, true,
          [](const fs::path& d) {
            make(d / "run/vesk42result.txt", kEarlier, {0, 0, 0666});
            locked_folder(d);
          },
          {}, "run/vesk42result.txt"),
      // A drop box: the runner may make files there but not list it, nor open it to sync it.
      goes_ahead(
          "ADropBoxFolder", true, Where::posix, true,
          [](const fs::path& d) {
            make_dir(d / "run", {0, 0, 0733});
          },
          {"-o", "p017.txt"}, "run/p017.txt"),
      goes_ahead(
          "TheRunnersEarlierFileInADropBoxFolder", true, Where::posix, true,
          [](const fs::path& d) {
            make(d / "run/vesk42result.txt", kEarlier, {kRunner, kRunnerGroup, 0600});
            make_dir(d / "run", {0, 0, 0733});
          },
          {}, "run/vesk42result.txt"),
      // Access granted by an ACL counts as the kernel counts it.
      goes_ahead(
          "AFolderAnAclLetsTheRunnerWrite", true, Where::posix, true,
          [](const fs::path& d) {
            make_dir(d / "run", {0, 0, 0755});
            ASSERT_TRUE(set_acl(d / "run", "u::rwx,u:65534:rwx,g::r-x,m::rwx,o::r-x"));
          },
          {}, "run/vesk42result.txt"),
      goes_ahead(
          "AFileAnAclLetsTheRunnerWriteInAFolderItMayNot", true, Where::posix, true,
          [](const fs::path& d) {
            make(d / "run/vesk42result.txt", kEarlier, {0, 0, 0644});
            ASSERT_TRUE(
                set_acl(d / "run/vesk42result.txt", "u::rw-,u:65534:rw-,g::r--,m::rw-,o::r--"));
            locked_folder(d);
          },
          {}, "run/vesk42result.txt"),
      // A link in a shared sticky folder is followed only where the kernel would follow it.
      refused(
          "AnotherUsersLinkInASharedStickyFolder", true, Where::posix, true,
          [](const fs::path& d) {
            make_dir(d / "run", {0, 0, 01777});
            make(d / "victim.txt", kEarlier, {kRunner, kRunnerGroup, 0600});
            fs::create_symlink("../victim.txt", d / "run/vesk42result.txt");
            ASSERT_EQ(::lchown((d / "run/vesk42result.txt").c_str(), kColleague, kStaff), 0);
          },
          {}, "cannot save vesk42result.txt: Permission denied"),
      goes_ahead(
          "TheRunnersOwnLinkInASharedStickyFolder", true, Where::posix, true,
          [](const fs::path& d) {
            make_dir(d / "run", {0, 0, 01777});
            make(d / "own.txt", kEarlier, {kRunner, kRunnerGroup, 0600});
            fs::create_symlink("../own.txt", d / "run/vesk42result.txt");
            ASSERT_EQ(::lchown((d / "run/vesk42result.txt").c_str(), kRunner, kRunnerGroup), 0);
            make_dir(d, {0, 0, 0777});
          },
          {}, "own.txt"),
      // A read-only file system takes nothing, not even in place; to Windows it is a
      // write-protected folder, whose reason it gives as a denied access.
      {"AReadOnlyFileSystem",
       false,
       Where::both,
       true,
       [](const fs::path& d) {
         write_file(d / "run/vesk42result.txt", kEarlier);
         mount_read_only(d);
       },
       {},
       std::string("cannot save vesk42result.txt: ") +
           (program_is_for_windows() ? "Permission denied" : "Read-only file system"),
       "",
       unmount},
      // No file can be written to a socket.
      refused(
          "ASocketGivenByOutput", false, Where::posix, false,
          [](const fs::path& d) { make_socket(d / "run/p017.txt"); }, {"-o", "p017.txt"},
          "cannot save p017.txt: it is a socket, not a file"),
      // Devices and FIFOs are no records: written where they are, never refused as existing.
      goes_ahead(
          "ADeviceGivenByOutput", false, Where::posix, true,
          [](const fs::path& d) {
            ASSERT_EQ(::mknod((d / "run/device").c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
          },
          {"-o", "device"}, ""),
  };
}

class BeforeTheFirstQuestion : public ::testing::TestWithParam<RefusalRow> {
 protected:
  void TearDown() override {
    if (GetParam().undo) {
      GetParam().undo(scratch_.path());
    }
  }

  ScratchDir scratch_;
};

TEST_P(BeforeTheFirstQuestion, TheSaveIsRefusedExactlyWhereItWouldFail) {
  const RefusalRow& row = GetParam();
  if (row.where == Where::posix) {
    VESK42_ONLY_ON_LINUX("a rule of POSIX folders, links and users");
  } else if (row.where == Where::windows) {
    VESK42_ONLY_ON_WINDOWS("a rule of Windows' folders and names");
  }
  if (row.needs_root || row.as_runner) {
    VESK42_REQUIRE(::geteuid() == 0, "root, to make files of other users and to run as one");
  }
  const fs::path d = scratch_.path();
  ASSERT_EQ(::chmod(d.c_str(), 0755), 0);
  fs::create_directory(d / "run");
  row.prepare(d);

  std::vector<std::string> command = program_command();
  if (row.as_runner) {
    VESK42_REQUIRE(::access("/usr/bin/setpriv", X_OK) == 0, "setpriv (util-linux)");
    command = program_as_nobody(d, kStaff);
  }
  command.insert(command.end(), row.args.begin(), row.args.end());
  auto before = snapshot(d);

  ChildProcess program(command, d / "run");
  program.write(platform_text(ordinary_input()));
  program.close_input();
  const int status = program.wait();
  if (!row.refused.empty()) {
    EXPECT_EQ(status, 1);
    EXPECT_EQ(program.out(), "") << "the respondent was asked for answers that cannot be kept";
    EXPECT_EQ(program.err(), platform_text("vesk42: " + row.refused + "\n"));
  } else {
    EXPECT_EQ(status, 0) << program.err();
    EXPECT_EQ(program.out(), platform_text(ordinary_dialogue()));
    // A run given -o names the file it saved.
    const auto output = std::ranges::find(row.args, "-o");
    EXPECT_EQ(program.err(), output == row.args.end() ? "" : saved_line(*std::next(output)));
    if (!row.written.empty()) {
      before[row.written] = platform_text(ordinary_record());
    }
  }
  // Everything else is as it was: no stray file, every earlier file and link untouched.
  before.erase("vesk42");
  auto after = snapshot(d);
  after.erase("vesk42");
  EXPECT_EQ(after, before);
}

/// The ordinary run in `dir`, with `args`, whose process `in_child` prepares.
Finished ordinary_run(const fs::path& dir, const std::vector<std::string>& args,
                      const std::function<void()>& in_child = {}) {
  std::vector<std::string> command = program_command();
  command.insert(command.end(), args.begin(), args.end());
  return run_to_end(command, dir, platform_text(ordinary_input()), in_child);
}

TEST(BeforeTheFirstQuestionRoom, IsWhatTheShortestRecordNeedsNoMore) {
  VESK42_ONLY_ON_LINUX("a file-size limit of POSIX processes");
  // The ordinary record is about 2.8 KB: a limit of 4 KiB holds it, 2 KiB holds no record.
  for (const auto& [limit, saved] : {std::pair{4096, true}, std::pair{2048, false}}) {
    SCOPED_TRACE(limit);
    ScratchDir scratch;
    const Finished got = ordinary_run(scratch.path(), {"-o", "p017.txt"}, [limit = limit] {
      const rlimit size{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
      ::setrlimit(RLIMIT_FSIZE, &size);
    });
    if (saved) {
      EXPECT_EQ(got.status, 0) << got.err;
      EXPECT_EQ(read_file(scratch.path() / "p017.txt"), ordinary_record());
    } else {
      EXPECT_EQ(got.status, 1);
      EXPECT_EQ(got.out, "") << "the respondent was asked for answers that cannot be kept";
      EXPECT_EQ(without_rescue(got.err), "vesk42: cannot save p017.txt: File too large\n");
      EXPECT_EQ(entries_of(scratch.path()), std::vector<std::string>{});
    }
  }
}

TEST(BeforeTheFirstQuestionMount, AFileMountedOverItsNameIsWrittenInPlace) {
  VESK42_ONLY_ON_LINUX("Linux mounts");
  VESK42_REQUIRE(::geteuid() == 0, "root, to mount");
  // A container's volume: the file cannot be renamed over ("Device or resource busy"), only
  // written, and the check knows it before the first question.
  ScratchDir scratch;
  fs::create_directory(scratch.path() / "run");
  write_file(scratch.path() / "volume.txt", kEarlier);
  write_file(scratch.path() / "run/vesk42result.txt", "");
  const std::string run = (scratch.path() / "run/vesk42result.txt").string();
  ASSERT_EQ(
      std::system(("mount --bind " + (scratch.path() / "volume.txt").string() + " " + run).c_str()),
      0);
  const Finished got = ordinary_run(scratch.path() / "run", {});
  static_cast<void>(std::system(("umount " + run).c_str()));
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.err, "");
  EXPECT_EQ(read_file(scratch.path() / "volume.txt"), platform_text(ordinary_record()));
  EXPECT_EQ(entries_of(scratch.path() / "run"), std::vector<std::string>{"vesk42result.txt"});
}

TEST(AtTheEnd, AFolderMadeUnderTheNameGivenByOutputIsWordedAsTheCheckWordsIt) {
  // Another operator made a folder of that name while the respondent answered.
  ScratchDir scratch;
  std::vector<std::string> command = program_command();
  command.insert(command.end(), {"-o", "p017.txt"});
  ChildProcess program(command, scratch.path());
  ASSERT_TRUE(program.waiting_for_input()) << program.err();
  fs::create_directory(scratch.path() / "p017.txt");
  program.write(platform_text(ordinary_input()));
  program.close_input();
  EXPECT_EQ(program.wait(), 1);
  EXPECT_EQ(without_rescue(program.err()),
            platform_text(
                "vesk42: cannot save p017.txt: it is a folder; give -o the name of a "
                "file in it, such as " +
                std::string(program_is_for_windows() ? "p017.txt\\p017.txt" : "p017.txt/p017.txt") +
                "\n"));
}

INSTANTIATE_TEST_SUITE_P(Program, BeforeTheFirstQuestion, ::testing::ValuesIn(rows()),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace vesk42::testing
