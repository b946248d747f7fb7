// Who may read the result file after a save: an earlier file's access control list and extended
// attributes come through the replacement exactly, and a new file under a folder's default ACL
// stays private. The built program in fresh directories, the readers tried as the users they are.
#include "support/access_control.hpp"

#include <gtest/gtest.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "support/child_process.hpp"
#include "support/program_under_test.hpp"
#include "support/requirements.hpp"
#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kColleague = 4242;  // granted read access by name
constexpr uid_t kGroupMember = 4244;
constexpr gid_t kStudyGroup = 4343;  // owns the file, and was given nothing

void set_acl_or_fail(const fs::path& path, const char* text, acl_type_t type = ACL_TYPE_ACCESS) {
  ASSERT_TRUE(set_acl(path, text, type)) << text;
}

std::string attribute_of(const fs::path& path, const char* name) {
  std::string value(256, '\0');
  const ssize_t size = ::getxattr(path.c_str(), name, value.data(), value.size());
  return size < 0 ? "(none)" : value.substr(0, static_cast<std::size_t>(size));
}

mode_t mode_of(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0);
  return status.st_mode & 07777;
}

/// Whether the user `uid`, in the group `gid` alone, may read `path`: tried with cat as that user.
bool can_read_as(const fs::path& path, uid_t uid, gid_t gid) {
  ChildProcess cat({"/usr/bin/setpriv", "--reuid=" + std::to_string(uid),
                    "--regid=" + std::to_string(gid), "--clear-groups", "/bin/cat", path.string()},
                   path.parent_path());
  cat.close_input();
  return cat.wait() == 0;
}

class AccessControl : public ::testing::Test {
 protected:
  void SetUp() override {
    VESK42_ONLY_ON_LINUX(
        "POSIX ACLs; on Windows the replacement keeps the file's own access rules");
    VESK42_REQUIRE(::geteuid() == 0, "root, to act as the colleague and the group member");
    VESK42_REQUIRE(::access("/usr/bin/setpriv", X_OK) == 0, "setpriv (util-linux)");
    ASSERT_EQ(::chmod(scratch_.path().c_str(), 0755), 0);
    target_ = scratch_.path() / "vesk42result.txt";
  }

  /// An earlier result that the owner shares with one colleague by name, and not with the group.
  void make_shared_earlier_file(mode_t mode) {
    write_file(target_, kEarlier);
    ASSERT_EQ(::chown(target_.c_str(), 0, kStudyGroup), 0);
    ASSERT_EQ(::chmod(target_.c_str(), mode), 0);
    set_acl_or_fail(target_, "u::rw-,u:4242:r--,g::---,m::r--,o::---");
    VESK42_REQUIRE(acl_of(target_).find("user:4242:r--") != std::string::npos,
                   "a scratch folder whose file system keeps ACLs");
  }

  void run_ordinary() {
    ChildProcess program(program_command(), scratch_.path());
    program.write(ordinary_input());
    program.close_input();
    ASSERT_EQ(program.wait(), 0) << program.err();
    EXPECT_EQ(program.err(), "");
    EXPECT_EQ(read_file(target_), ordinary_record());
    EXPECT_EQ(scratch_.entries(), std::vector<std::string>{"vesk42result.txt"});
  }

  ScratchDir scratch_;
  fs::path target_;
};

TEST_F(AccessControl, ANamedReaderKeepsAccessAndTheOwningGroupGainsNone) {
  make_shared_earlier_file(0600);
  const std::string before = acl_of(target_);
  ASSERT_TRUE(can_read_as(target_, kColleague, kColleague));
  ASSERT_FALSE(can_read_as(target_, kGroupMember, kStudyGroup));

  run_ordinary();
  EXPECT_EQ(acl_of(target_), before);
  EXPECT_EQ(mode_of(target_), 0640U) << "the group bits are the ACL's mask";
  EXPECT_TRUE(can_read_as(target_, kColleague, kColleague)) << "the colleague lost access";
  EXPECT_FALSE(can_read_as(target_, kGroupMember, kStudyGroup)) << "the group gained access";
}

TEST_F(AccessControl, TheSetGroupIdBitStaysBesideTheAcl) {
  make_shared_earlier_file(02640);
  const std::string before = acl_of(target_);
  run_ordinary();
  EXPECT_EQ(acl_of(target_), before);
  EXPECT_EQ(mode_of(target_), 02640U) << std::oct << mode_of(target_);
}

TEST_F(AccessControl, AUserAttributeIsKept) {
  write_file(target_, kEarlier);
  VESK42_REQUIRE(::setxattr(target_.c_str(), "user.study", "P017", 4, 0) == 0,
                 "a scratch folder whose file system keeps user attributes");
  run_ordinary();
  EXPECT_EQ(attribute_of(target_, "user.study"), "P017");
}

TEST_F(AccessControl, AttributesTheSystemListsToLeaveAreLeftAndAnEmptyValueIsKept) {
  VESK42_REQUIRE(::access("/usr/bin/unshare", X_OK) == 0, "unshare (util-linux)");
  write_file(target_, kEarlier);
  VESK42_REQUIRE(::setxattr(target_.c_str(), "user.study", "P017", 4, 0) == 0,
                 "a scratch folder whose file system keeps user attributes");
  ASSERT_EQ(::setxattr(target_.c_str(), "user.Beagle.hit", "1", 1, 0), 0);
  ASSERT_EQ(::setxattr(target_.c_str(), "user.empty", "", 0, 0), 0);
  // The system's list of attributes to leave, laid over /etc/xattr.conf in a mount namespace of
  // the run's own: the real file is never touched.
  ScratchDir elsewhere;
  const fs::path list = elsewhere.path() / "xattr.conf";
  write_file(list, "# a desktop indexer's notes\nuser.Beagle.*  skip\n");
  std::vector<std::string> command{"/usr/bin/unshare",
                                   "-m",
                                   "/bin/sh",
                                   "-c",
                                   "mount --bind \"$0\" /etc/xattr.conf && exec \"$@\"",
                                   list.string()};
  for (const std::string& part : program_command()) {
    command.push_back(part);
  }
  ChildProcess program(command, scratch_.path());
  program.write(ordinary_input());
  program.close_input();
  ASSERT_EQ(program.wait(), 0) << program.err();
  EXPECT_EQ(read_file(target_), ordinary_record());
  EXPECT_EQ(attribute_of(target_, "user.study"), "P017");
  EXPECT_EQ(attribute_of(target_, "user.Beagle.hit"), "(none)") << "a listed attribute was copied";
  EXPECT_EQ(attribute_of(target_, "user.empty"), "") << "an empty attribute was lost";
}

/// A security attribute is the system's to judge: copied where the user may set it (root), left
/// out where not (an ordinary user, whose own file it is), and the save goes on either way.
struct SecurityAttributeCase {
  std::string name;
  bool as_root;
  std::string kept;
};

void PrintTo(const SecurityAttributeCase& c, std::ostream* os) {
  *os << c.name;
}

class SecurityAttribute : public AccessControl,
                          public ::testing::WithParamInterface<SecurityAttributeCase> {};

TEST_P(SecurityAttribute, IsCopiedWhereTheUserMaySetItAndTheSaveGoesOnWhereNot) {
  constexpr uid_t kRunner = 65534;  // "nobody"
  const fs::path dir = scratch_.path() / "run";
  fs::create_directory(dir);
  const fs::path target = dir / "vesk42result.txt";
  write_file(target, kEarlier);
  ASSERT_EQ(::chown(dir.c_str(), kRunner, kRunner), 0);
  ASSERT_EQ(::chown(target.c_str(), kRunner, kRunner), 0);
  VESK42_REQUIRE(::setxattr(target.c_str(), "security.vesk42study", "P017", 4, 0) == 0,
                 "a scratch folder whose file system keeps security attributes");

  std::vector<std::string> command = program_command();
  if (!GetParam().as_root) {
    command = program_as_nobody(scratch_.path());
  }
  ChildProcess program(command, dir);
  program.write(ordinary_input());
  program.close_input();
  ASSERT_EQ(program.wait(), 0) << program.err();
  EXPECT_EQ(program.err(), "");
  EXPECT_EQ(read_file(target), ordinary_record());
  EXPECT_EQ(attribute_of(target, "security.vesk42study"), GetParam().kept);
  EXPECT_EQ(entries_of(dir), std::vector<std::string>{"vesk42result.txt"});
}

INSTANTIATE_TEST_SUITE_P(AccessControl, SecurityAttribute,
                         ::testing::Values(SecurityAttributeCase{"AsRoot", true, "P017"},
                                           SecurityAttributeCase{"AsAnOrdinaryUser", false,
                                                                 "(none)"}),
                         [](const auto& test) { return test.param.name; });

TEST_F(AccessControl, ANewFileUnderADefaultAclIsReadableByNoOneElse) {
  set_acl_or_fail(scratch_.path(), "u::rwx,u:4242:r-x,g::r-x,m::r-x,o::r-x", ACL_TYPE_DEFAULT);
  run_ordinary();
  EXPECT_EQ(mode_of(target_), 0600U) << std::oct << mode_of(target_);
  EXPECT_FALSE(can_read_as(target_, kColleague, kColleague)) << "an inherited entry grants it";
  EXPECT_FALSE(can_read_as(target_, kGroupMember, 0));
}

}  // namespace
}  // namespace vesk42::testing
