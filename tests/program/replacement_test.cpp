// What saving over an existing vesk42result.txt keeps: the built program in fresh directories,
// one row per kind of file it may find there, as the user each row needs.
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <tuple>
#include <unistd.h>

#include "support/child_process.hpp"
#include "support/file_tree.hpp"
#include "support/program_under_test.hpp"
#include "support/requirements.hpp"
#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {

namespace fs = std::filesystem;

ino_t inode_of(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_ino;
}

/// What a row leaves: which file gets the result, and how it must look afterwards.
struct Expected {
  int status;
  std::string reason;                  ///< the stderr reason on failure
  std::string written;                 ///< the file that must hold the new result, if any
  std::optional<Ownership> ownership;  ///< of `written` afterwards
  bool same_inode;                     ///< written in place rather than replaced
};

struct Row {
  std::string name;
  bool as_runner;  ///< run as the unprivileged runner rather than as this test's user
  /// Fills the scratch directory; the program runs in its "run" folder.
  std::function<void(const fs::path&)> prepare;
  Expected expected;
};

void PrintTo(const Row& row, std::ostream* os) {
  *os << row.name;
}

Expected saved(std::string written, Ownership ownership, bool in_place = false) {
  return {0, "", std::move(written), ownership, in_place};
}

Expected refused(std::string reason) {
  return {1, std::move(reason), "", std::nullopt, false};
}

const std::string kResult = "run/vesk42result.txt";

/// An earlier file longer than the new result: a file written in place must be cut to the new
/// length, not keep the earlier file's tail.
const std::string kLongEarlier = kEarlier + std::string(8000, '.');

std::vector<Row> rows() {
  return {
      {"NoFileGivesANewPrivateFile", false, [](const fs::path&) {}, saved(kResult, {0, 0, 0600})},
      {"ARegularFileKeepsItsModeGroupAndOwner", false,
       [](const fs::path& d) {
         make(d / "run/vesk42result.txt", kEarlier, {kColleague, kStaff, 0640});
       },
       saved(kResult, {kColleague, kStaff, 0640})},
      {"AnotherUsersFileKeepsItsModeAndGroupButNotItsOwner", true,
       [](const fs::path& d) {
         make_dir(d / "run", {0, 0, 0777});
         make(d / "run/vesk42result.txt", kEarlier, {kColleague, kStaff, 0660});
       },
       saved(kResult, {kRunner, kStaff, 0660})},
      {"AChainOfLinksReplacesTheFinalTargetAndKeepsTheLinks", false,
       [](const fs::path& d) {
         make(d / "shared/res.txt", kEarlier, {kColleague, kStaff, 0640});
         fs::create_directory_symlink("../shared", d / "run/to_shared");
         fs::create_symlink("to_shared/res.txt", d / "run/hop");
         fs::create_symlink("hop", d / "run/vesk42result.txt");
       },
       saved("shared/res.txt", {kColleague, kStaff, 0640})},
      {"ALinkToAMissingFileCreatesItPrivate", false,
       [](const fs::path& d) {
         fs::create_directory(d / "shared");
         fs::create_symlink("../shared/res.txt", d / "run/vesk42result.txt");
       },
       saved("shared/res.txt", {0, 0, 0600})},
      {"ALinkLoopIsReported", false,
       [](const fs::path& d) {
         fs::create_symlink("loop", d / "run/vesk42result.txt");
         fs::create_symlink("vesk42result.txt", d / "run/loop");
       },
       refused("Too many levels of symbolic links")},
      {"AFileTheRunnerMayNotWriteIsLeftAlone", true,
       [](const fs::path& d) {
         make_dir(d / "run", {0, 0, 0777});
         make(d / "run/vesk42result.txt", kEarlier, {kColleague, kStaff, 0444});
       },
       refused("Permission denied")},
      {"AHardLinkedFileIsReplacedUnderThisNameOnly", false,
       [](const fs::path& d) {
         make(d / "run/vesk42result.txt", kEarlier, {0, 0, 0600});
         fs::create_hard_link(d / "run/vesk42result.txt", d / "run/copy.txt");
       },
       saved(kResult, {0, 0, 0600})},
      {"AWritableFileInALockedDirectoryIsWrittenInPlace", true,
       [](const fs::path& d) {
         make(d / "run/vesk42result.txt", kLongEarlier, {0, 0, 0666});
         make_dir(d / "run", {0, 0, 0555});
       },
       saved(kResult, {0, 0, 0666}, true)},
      {"AnotherUsersWritableFileInAStickyDirectoryIsWrittenInPlace", true,
       [](const fs::path& d) {
         make_dir(d / "run", {0, 0, 01777});
         make(d / "run/vesk42result.txt", kLongEarlier, {kColleague, kStaff, 0666});
       },
       saved(kResult, {kColleague, kStaff, 0666}, true)},
      {"ALinkPlantedInAStickyDirectoryByAnotherUserIsNotFollowed", true,
       [](const fs::path& d) {
         make_dir(d / "run", {0, 0, 01777});
         make(d / "victim.txt", kEarlier, {kRunner, kRunnerGroup, 0600});
         fs::create_symlink("../victim.txt", d / "run/vesk42result.txt");
         ASSERT_EQ(::lchown((d / "run/vesk42result.txt").c_str(), kColleague, kStaff), 0);
       },
       refused("Permission denied")},
      {"AChainOfThreeLinksIsFollowedToItsEnd", false,
       [](const fs::path& d) {
         make(d / "run/real.txt", kEarlier, {kColleague, kStaff, 0640});
         fs::create_symlink("l2", d / "run/l1");
         fs::create_symlink("l3", d / "run/l2");
         fs::create_symlink("real.txt", d / "run/l3");
         fs::create_symlink("l1", d / "run/vesk42result.txt");
       },
       saved("run/real.txt", {kColleague, kStaff, 0640})},
      // A relative link is read from the folder it stands in, not from the first link's.
      {"ARelativeLinkInAnotherFolderIsReadFromItsOwnFolder", false,
       [](const fs::path& d) {
         make(d / "sub/real.txt", kEarlier, {0, 0, 0600});
         make(d / "run/real.txt", "a decoy in the first link's folder", {0, 0, 0600});
         fs::create_symlink("real.txt", d / "sub/link1");
         fs::create_symlink("../sub/link1", d / "run/vesk42result.txt");
       },
       saved("sub/real.txt", {0, 0, 0600})},
      {"TheRunnersOwnLinkInASharedStickyDirectoryIsFollowed", true,
       [](const fs::path& d) {
         make_dir(d / "run", {0, 0, 01777});
         make(d / "own.txt", kEarlier, {kRunner, kRunnerGroup, 0600});
         fs::create_symlink("../own.txt", d / "run/vesk42result.txt");
         ASSERT_EQ(::lchown((d / "run/vesk42result.txt").c_str(), kRunner, kRunnerGroup), 0);
         make_dir(d, {0, 0, 0777});
       },
       saved("own.txt", {kRunner, kRunnerGroup, 0600})},
      // The owner of a shared sticky folder may be trusted with a link in it, as the kernel does.
      {"TheFolderOwnersLinkInASharedStickyDirectoryIsFollowed", true,
       [](const fs::path& d) {
         make_dir(d / "run", {kColleague, kStaff, 01777});
         make(d / "target.txt", kEarlier, {kColleague, kStaff, 0660});
         fs::create_symlink("../target.txt", d / "run/vesk42result.txt");
         ASSERT_EQ(::lchown((d / "run/vesk42result.txt").c_str(), kColleague, kStaff), 0);
         make_dir(d, {0, 0, 0777});
       },
       saved("target.txt", {kRunner, kStaff, 0660})},
      // Only a sticky folder that anyone may write to is shared: a group's folder is not.
      {"AnotherUsersLinkInAStickyGroupDirectoryIsFollowed", true,
       [](const fs::path& d) {
         make_dir(d / "run", {0, kStaff, 01775});
         make(d / "target.txt", kEarlier, {kColleague, kStaff, 0660});
         fs::create_symlink("../target.txt", d / "run/vesk42result.txt");
         ASSERT_EQ(::lchown((d / "run/vesk42result.txt").c_str(), kColleague, kStaff), 0);
         make_dir(d, {0, 0, 0777});
       },
       saved("target.txt", {kRunner, kStaff, 0660})},
      // The owner may replace a file in a sticky folder; the other name keeps the earlier text.
      {"TheRunnersOwnHardLinkedFileInAStickyDirectoryIsReplaced", true,
       [](const fs::path& d) {
         make_dir(d / "run", {0, 0, 01777});
         make(d / "run/vesk42result.txt", kEarlier, {kRunner, kRunnerGroup, 0600});
         fs::create_hard_link(d / "run/vesk42result.txt", d / "run/copy.txt");
       },
       saved(kResult, {kRunner, kRunnerGroup, 0600})},
      {"TheSetGroupIdBitIsKept", false,
       [](const fs::path& d) {
         make(d / "run/vesk42result.txt", kEarlier, {kColleague, kStaff, 02640});
       },
       saved(kResult, {kColleague, kStaff, 02640})},
      // A private node of the null device: written to where it is, never replaced by a file, and
      // its sync's EINVAL no failure.
      {"ALinkToADeviceWritesTheDeviceAndKeepsIt",
       false,
       [](const fs::path& d) {
         ASSERT_EQ(::mknod((d / "run/device").c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
         fs::create_symlink("device", d / "run/vesk42result.txt");
       },
       {0, "", "", std::nullopt, false}},
  };
}

/// Each row runs twice: in its folder with the usual name, and from the folder above with the
/// same file given as `--replace -o run/vesk42result.txt`.
class Replacement : public ::testing::TestWithParam<std::tuple<Row, bool>> {};

TEST_P(Replacement, KeepsWhatAnInPlaceWriteWouldHaveKept) {
  const Row& row = std::get<0>(GetParam());
  const bool through_output = std::get<1>(GetParam());
  VESK42_ONLY_ON_LINUX("POSIX modes, owners and links; Windows' own are WindowsReplacement's");
  VESK42_REQUIRE(::geteuid() == 0, "root, to make files of other users and to run as one");
  ScratchDir scratch;
  const fs::path d = scratch.path();
  ASSERT_EQ(::chmod(d.c_str(), 0755), 0);
  fs::create_directory(d / "run");
  row.prepare(d);

  std::vector<std::string> command = program_command();
  if (row.as_runner) {
    VESK42_REQUIRE(::access("/usr/bin/setpriv", X_OK) == 0, "setpriv (util-linux)");
    command = program_as_nobody(d, kStaff);
  }
  const Expected& want = row.expected;
  const ino_t inode_before = want.same_inode ? inode_of(d / want.written) : 0;
  auto before = snapshot(d);

  fs::path cwd = d / "run";
  std::string shown = "vesk42result.txt";
  if (through_output) {
    command.insert(command.end(), {"--replace", "-o", "run/vesk42result.txt"});
    cwd = d;
    shown = "run/vesk42result.txt";
  }
  ChildProcess program(command, cwd, [] { ::umask(0); });
  program.write(ordinary_input());
  program.close_input();
  ASSERT_EQ(program.wait(), want.status) << program.err();
  // What the save would refuse is refused before the first question.
  EXPECT_EQ(program.out(), want.status == 0 ? ordinary_dialogue() : "");
  EXPECT_EQ(without_rescue(program.err()),
            !want.reason.empty() ? "vesk42: cannot save " + shown + ": " + want.reason + "\n"
            : through_output     ? saved_line(shown)
                                 : "");

  // Everything else is as it was: links, other names of the file, and no stray file anywhere.
  if (!want.written.empty()) {
    before[want.written] = ordinary_record();
  }
  EXPECT_EQ(snapshot(d), before);
  if (want.ownership) {
    const Ownership got = ownership_of(d / want.written);
    EXPECT_EQ(got.owner, want.ownership->owner);
    EXPECT_EQ(got.group, want.ownership->group);
    EXPECT_EQ(got.mode, want.ownership->mode) << std::oct << got.mode;
  }
  if (want.same_inode) {
    EXPECT_EQ(inode_of(d / want.written), inode_before) << "not written in place";
  }
}

INSTANTIATE_TEST_SUITE_P(Program, Replacement,
                         ::testing::Combine(::testing::ValuesIn(rows()), ::testing::Bool()),
                         [](const auto& test) {
                           return std::get<0>(test.param).name +
                                  (std::get<1>(test.param) ? "_ThroughOutput" : "");
                         });

}  // namespace
}  // namespace vesk42::testing
