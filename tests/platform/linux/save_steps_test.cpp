// The save's steps on Linux as units, each on a scratch folder: the hidden name, the room, the
// lock on a file written in place, the attributes a replacement keeps, a claim met, and the
// owner a name lock names.
#include "platform/internal/save_steps.hpp"

#include <array>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/file_list.hpp"
#include "platform/linux/calls.hpp"
#include "platform/linux/name_lock.hpp"
#include "platform/save_names.hpp"
#include "support/scratch_dir.hpp"
#include "text/utf8.hpp"

namespace vesk42::file_system {
namespace {

using testing::read_file;
using testing::ScratchDir;
using testing::write_file;

// A name that does not exist yet must be found without error too, since several tests ask for
// p017.txt in an empty folder. A failure here is recorded but does not stop the calling test,
// because a fatal assertion cannot be used in a function that returns a value.
Target target_in(const ScratchDir& dir, const std::string& name) {
  std::error_code error;
  Target target = find_target((dir.path() / name).string(), error);
  EXPECT_FALSE(error) << error.message();
  return target;
}

TEST(HiddenName, HoldsTheNameItsRandomLettersAndIsKnownAsTheSavesOwn) {
  ScratchDir dir;
  const Target target = target_in(dir, "p017.txt");
  const std::string first = hidden_name(target);
  EXPECT_TRUE(first.starts_with(".p017.txt.")) << first;
  EXPECT_EQ(first.size(), std::string(".p017.txt.").size() + kLinuxRandomLetters);
  // Both calls get the same target, so only the random letters can make the names differ; without
  // that, two saves of one result would meet on one hidden file.
  EXPECT_NE(first, hidden_name(target)) << "a name anybody could guess";
  EXPECT_EQ(left_by_a_save(first), "p017.txt");
}

TEST(HiddenName, OfALongNameIsCutBetweenCharactersWithinTheLimit) {
  ScratchDir dir;
  std::string name;
  // Eighty characters of three bytes make 240, and the ending makes 244, which fits a folder
  // entry. Two dots and twelve random letters would bring the hidden name to 258, past the 255 of
  // NAME_MAX, so it has to be cut.
  while (name.size() < 240) {
    name += "\xE6\x9D\xB1";  // 東, three bytes
  }
  name += ".txt";
  Target target;
  target.dir = dir.path().string();
  target.name = name;
  const std::string hidden = hidden_name(target);
  EXPECT_LE(hidden.size(), std::size_t{NAME_MAX});
  EXPECT_TRUE(is_utf8(hidden)) << "a character was split";
  EXPECT_TRUE(left_by_a_save(hidden).has_value());
}

TEST(Room, IsSetAsideForANewFileAndBeyondTheEndOfOneWrittenInPlace) {
  ScratchDir dir;
  WrittenFile made;
  ASSERT_FALSE(create_beside(target_in(dir, "p017.txt"), made));
  ASSERT_FALSE(reserve(made, 100'000));
  struct stat status {};
  ASSERT_EQ(::fstat(made.fd, &status), 0);
  // st_blocks counts units of 512 bytes whatever the file system's block size, so 100,000 bytes
  // need at least 196 of them. The file's length alone would not show that disk space was really
  // taken.
  EXPECT_GE(status.st_blocks * 512, 100'000) << "no room was set aside";

  write_file(dir.path() / "log.txt", "an earlier line\n");
  WrittenFile in_place;
  ASSERT_FALSE(open_in_place(target_in(dir, "log.txt"), in_place));
  ASSERT_FALSE(reserve(in_place, 100'000));
  // Comparing the whole content also shows that the length stayed at 16 bytes: room counted into
  // the file would read back as zeros after the line.
  EXPECT_EQ(read_file(dir.path() / "log.txt"), "an earlier line\n") << "its bytes were changed";
}

TEST(InPlaceLock, HoldsTheFileAgainstAnotherWriter) {
  ScratchDir dir;
  write_file(dir.path() / "p017.txt", "an earlier record");
  WrittenFile file;
  ASSERT_FALSE(open_in_place(target_in(dir, "p017.txt"), file));
  ASSERT_FALSE(hold_in_place(file));
  // This lock belongs to the open file, not the process, so a second open in the same process is
  // refused as another program's would be. A write lock needs a descriptor open for writing.
  const int other = ::open((dir.path() / "p017.txt").c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  // The zeroed start and length cover the whole file however far it grows, and F_OFD_SETLK
  // requires l_pid to be zero.
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  EXPECT_EQ(::fcntl(other, F_OFD_SETLK, &whole), -1) << "another writer got the lock";
  EXPECT_TRUE(errno == EAGAIN || errno == EACCES) << errno;
  ::close(other);
}

TEST(Attributes, AReplacementTakesTheModeOfTheFileItReplaces) {
  ScratchDir dir;
  write_file(dir.path() / "p017.txt", "an earlier record");
  ASSERT_EQ(::chmod((dir.path() / "p017.txt").c_str(), 0640), 0);
  const Target target = target_in(dir, "p017.txt");
  WrittenFile file;
  ASSERT_FALSE(create_beside(target, file));
  ASSERT_FALSE(copy_attributes(target, file));
  struct stat status {};
  ASSERT_EQ(::fstat(file.fd, &status), 0);
  // The mask drops the file type bits and keeps the special bits, so a stray set-user-ID bit would
  // fail the test as well.
  EXPECT_EQ(status.st_mode & 07777U, 0640U);
}

// A record saved under the name by another run between the look and the placing is kept; this
// save fails, and its new file goes.
TEST(PutInPlace, KeepingRecordsMeetsARecordThatCameMeanwhile) {
  ScratchDir dir;
  const Target target = target_in(dir, "p017.txt");
  WrittenFile file;
  // The order matters: the name is still free when the new file is made, and is taken only just
  // before the placing.
  ASSERT_FALSE(create_beside(target, file));
  ASSERT_FALSE(write_all(file.fd, "this run's record", 17));
  write_file(dir.path() / "p017.txt", "another run's record");
  EXPECT_EQ(put_in_place(target, file, Existing::keep), std::error_code(SaveError::already_exists));
  EXPECT_EQ(read_file(dir.path() / "p017.txt"), "another run's record");
}

/// A process of this computer that has ended, its number not yet given to another.
pid_t ended_process() {
  // The child leaves through _exit so that it runs none of the test program's exit handlers. It
  // must then be waited for, as an ended child that nobody has collected still holds its number
  // and would look alive.
  const pid_t child = ::fork();
  if (child == 0) {
    ::_exit(0);
  }
  ::waitpid(child, nullptr, 0);
  return child;
}

std::string this_host() {
  // The last byte is never offered to gethostname, so the text ends in a zero even if a long name
  // is cut.
  std::array<char, 256> host{};
  ::gethostname(host.data(), host.size() - 1);
  return host.data();
}

TEST(NameLockOwner, IsGoneOnlyWhereItNamesAnEndedProcessOfThisComputer) {
  const std::string host = this_host();
  const std::string ended = std::to_string(ended_process());
  const std::string alive = std::to_string(::getpid());
  struct Case {
    std::string entry;
    bool gone;
  };
  // Only a number, letters and exactly this host's name, parted by dots, can count as gone;
  // anything unclear leaves the lock standing. Zero is refused because it names no single process:
  // to kill it means the caller's own group.
  const Case cases[] = {
      {ended + ".abcdefghijkl." + host, true},
      {alive + ".abcdefghijkl." + host, false},
      {ended + ".abcdefghijkl.another-computer", false},
      {ended + ".abcdefghijkl." + host + "x", false},
      {"x" + ended + ".abcdefghijkl." + host, false},
      {ended + host, false},
      {"", false},
      {"0.abcdefghijkl." + host, false},
  };
  for (const Case& one : cases) {
    EXPECT_EQ(owner_gone(one.entry), one.gone) << one.entry;
  }
  EXPECT_FALSE(owner_gone(owner_entry())) << "this very process";
  EXPECT_TRUE(owner_entry().ends_with("." + host));
}

}  // namespace
}  // namespace vesk42::file_system
