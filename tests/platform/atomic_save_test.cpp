// Saving atomically: the whole file or the earlier one untouched, and never a stray file.
#include "platform/atomic_save.hpp"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "support/scratch_dir.hpp"

namespace vesk42 {
namespace {

using testing::kEarlier;
using testing::read_file;
using testing::ScratchDir;
using testing::write_file;

// Streams `content` through the writer callback, in replace mode, and returns the save's error
// code. A std::error_code is true when it holds an error, so ASSERT_FALSE(save(...)) means the
// save went through.
std::error_code save(const std::filesystem::path& target, const std::string& content) {
  return save_atomically(target.string(), Existing::replace,
                         [&](std::ostream& out) { out << content; });
}

/// `text` as the save stores it: in text mode, which on Windows ends every line with CR LF.
std::string on_disk(const std::string& text) {
#ifdef _WIN32
  std::string stored;
  for (const char c : text) {
    stored += c == '\n' ? "\r\n" : std::string(1, c);
  }
  return stored;
#else
  return text;
#endif
}

#ifdef _WIN32
// GTEST_SKIP returns from the test at run time, but whatever follows it must still compile, so
// bodies that call POSIX functions are also inside #ifndef _WIN32.
#define SKIP_ON_WINDOWS(why) GTEST_SKIP() << why
#else
#define SKIP_ON_WINDOWS(why)
#endif

TEST(SaveAtomically, ReplacesTheEarlierFileWithExactlyTheNewContent) {
  ScratchDir dir;
  const auto target = dir.path() / "result.txt";
  // The earlier file is long and the new one longer, so bytes kept from the old one would break
  // the exact comparison below.
  write_file(target, std::string(100'000, 'x'));
  // Longer than any buffer, in pieces of every size, with line ends stored as they are.
  std::string content;
  for (int i = 0; i < 3000; ++i) {
    content +=
        std::string(static_cast<std::size_t>(i % 97), 'a' + static_cast<char>(i % 26)) + "\n";
  }
  // One piece without a line end, which takes the content from 146,685 to 346,685 bytes as counted
  // before any CR is added.
  content += std::string(200'000, 'z');

  ASSERT_FALSE(save(target, content));
  EXPECT_EQ(read_file(target), on_disk(content));
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"result.txt"});
}

TEST(SaveAtomically, MakesANewFilePrivateToItsOwner) {
  SKIP_ON_WINDOWS("Windows files have access rules, not POSIX modes");
#ifndef _WIN32
  ScratchDir dir;
  const auto target = dir.path() / "result.txt";
  // With the umask cleared, the file gets exactly the mode the save asks for. Under a umask of 077
  // even a request for 0666 would come out as 0600 and the check would prove nothing.
  const mode_t before = ::umask(0);
  const std::error_code error = save(target, "new");
  ::umask(before);
  // Checked only once the umask is back: a failing ASSERT returns at once, and the umask belongs
  // to the whole process.
  ASSERT_FALSE(error) << error.message();
  EXPECT_EQ(std::filesystem::status(target).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
#endif
}

TEST(SaveAtomically, KeepsTheModeOfTheFileItReplaces) {
  SKIP_ON_WINDOWS("Windows files have access rules, not POSIX modes");
  ScratchDir dir;
  const auto target = dir.path() / "result.txt";
  write_file(target, kEarlier);
  // This is 0640, unlike the 0600 a new file gets, so a replacement that did not take over the
  // mode would be noticed.
  const auto shared = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                      std::filesystem::perms::group_read;
  std::filesystem::permissions(target, shared);
  ASSERT_FALSE(save(target, "new"));
  EXPECT_EQ(read_file(target), "new");
  EXPECT_EQ(std::filesystem::status(target).permissions(), shared);
}

TEST(SaveAtomically, SavesIntoTheCurrentDirectoryByBareName) {
  ScratchDir dir;
  const auto before = std::filesystem::current_path();
  // The current directory is shared by the whole process, so it is put back before the ASSERT that
  // could leave the test early.
  std::filesystem::current_path(dir.path());
  const std::error_code error = save("result.txt", "bare");
  std::filesystem::current_path(before);
  ASSERT_FALSE(error) << error.message();
  EXPECT_EQ(read_file(dir.path() / "result.txt"), "bare");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"result.txt"});
}

struct FailureCase {
  std::string name;
  std::string reason;
  /// Prepares the scratch directory and returns the target to save to.
  std::function<std::filesystem::path(const std::filesystem::path&)> prepare;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to show a case by name
// in its messages.
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class SaveFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SaveFailure, ReportsTheReasonAndLeavesEverythingAsItWas) {
  const FailureCase& c = GetParam();
  ScratchDir dir;
  write_file(dir.path() / "earlier.txt", kEarlier);
  const auto target = c.prepare(dir.path());
  // Listed after `prepare`, so what a case sets up counts as the earlier state, and a temporary
  // file left by the failed save shows up as an extra name.
  const auto before = dir.entries();

  const std::error_code error = save(target, "new content");

  EXPECT_EQ(error.message(), c.reason);
  EXPECT_EQ(dir.entries(), before);
  EXPECT_EQ(read_file(dir.path() / "earlier.txt"), kEarlier);
}

INSTANTIATE_TEST_SUITE_P(
    SaveAtomically, SaveFailure,
    ::testing::Values(FailureCase{"TargetIsADirectory", "Is a directory",
                                  [](const std::filesystem::path& dir) {
                                    std::filesystem::create_directory(dir / "result.txt");
                                    write_file(dir / "result.txt" / "inside", kEarlier);
                                    return dir / "result.txt";
                                  }},
                      FailureCase{"DirectoryIsMissing", "No such file or directory",
                                  [](const std::filesystem::path& dir) {
                                    return dir / "gone" / "result.txt";
                                  }},
                      FailureCase{"PathRunsThroughAFile", "Not a directory",
                                  [](const std::filesystem::path& dir) {
                                    // earlier.txt is the regular file the test body writes before
                                    // calling `prepare`; using it as a folder makes the path
                                    // lookup itself fail.
                                    return dir / "earlier.txt" / "result.txt";
                                  }}),
    [](const auto& test) { return test.param.name; });

TEST(SaveAtomically, InADirectoryItMayNotWriteToWritesOnlyAWritableFileInPlace) {
  SKIP_ON_WINDOWS("a folder's access rules are not POSIX modes; Wine runs as its owner");
#ifndef _WIN32
  if (::geteuid() == 0) {
    GTEST_SKIP() << "root may write anywhere; the program test runs this as another user";
  }
  ScratchDir dir;
  const auto writable = dir.path() / "writable.txt";
  const auto read_only = dir.path() / "read-only.txt";
  write_file(writable, kEarlier);
  write_file(read_only, kEarlier);
  std::filesystem::permissions(read_only, std::filesystem::perms::owner_read);
  // Done last, since the files above could not be created afterwards. Without write permission on
  // the folder no entry can be added, renamed or removed, though existing files can still be
  // opened.
  std::filesystem::permissions(
      dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);

  EXPECT_EQ(save(dir.path() / "new.txt", "new").message(), "Permission denied");
  EXPECT_EQ(save(read_only, "new").message(), "Permission denied");
  EXPECT_EQ(read_file(read_only), kEarlier);
  // Replacing by rename is impossible here, so this succeeds only by writing into the file itself,
  // which its own mode allows; new.txt needs a new entry and read-only.txt refuses the write.
  ASSERT_FALSE(save(writable, "new"));
  EXPECT_EQ(read_file(writable), "new");
  // The outer parentheses stop the preprocessor from splitting the macro's arguments at the comma
  // inside the braces.
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"read-only.txt", "writable.txt"}));
#endif
}

#ifndef _WIN32
/// Lowers this process's file-size limit for one test, as a full disk would stop a write.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // By default SIGXFSZ ends the process when a write passes the limit; ignored, it lets the
    // write fail with EFBIG instead.
    saved_signal_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    // Only the soft limit is lowered. An unprivileged process cannot raise a hard limit again, so
    // the destructor could not undo that.
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  // The limit is restored before the signal handler, so a write can never meet the lowered limit
  // while SIGXFSZ is deadly again.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, saved_signal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t saved_signal_{};
};

#endif

TEST(SaveAtomically, AWriteThatFailsHalfWayLeavesTheEarlierFileWhole) {
  SKIP_ON_WINDOWS("Windows has no file-size limit to stop a write half-way");
#ifndef _WIN32
  ScratchDir dir;
  const auto target = dir.path() / "result.txt";
  write_file(target, kEarlier);
  std::error_code error;
  {
    // The block ends the limit before the checks, because it applies to every file the process
    // writes. The 10,000 bytes cannot fit under 4,096.
    FileSizeLimit limit(4096);
    error = save(target, std::string(10'000, 'n'));
  }
  EXPECT_EQ(error.message(), "File too large");
  EXPECT_EQ(read_file(target), kEarlier);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"result.txt"});
#endif
}

}  // namespace

// The room a save sets aside is what its text takes on disk: on Windows, every line feed is
// stored as CR LF, one byte more a line.
TEST(StoredSize, CountsTheLineEndsAsThePlatformStoresThem) {
#ifdef _WIN32
  const std::uint64_t extra = 1;
#else
  const std::uint64_t extra = 0;
#endif
  EXPECT_EQ(stored_size(0, 0), 0U);
  // For 2808 bytes with 104 line ends this expects 2912 on Windows and 2808 elsewhere.
  EXPECT_EQ(stored_size(2808, 104), 2808 + 104 * extra);
}

}  // namespace vesk42
