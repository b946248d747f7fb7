// The Windows file layer in process: the temporary file, the replacement with its retries, and
// the reasons shown for Windows error codes.
#include <array>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>
#include <windows.h>

#include "platform/atomic_save.hpp"
#include "platform/file_list.hpp"
#include "platform/internal/save_steps.hpp"
#include "platform/save_names.hpp"
#include "platform/windows/calls.hpp"
#include "platform/windows/error_classes.hpp"
#include "platform/windows/names.hpp"
#include "support/scratch_dir.hpp"

namespace vesk42 {
namespace {

namespace fs = std::filesystem;

using testing::kEarlier;
using testing::read_file;
using testing::ScratchDir;
using testing::write_file;

/// The save's target in `dir`, as the save finds it.
file_system::Target target_in(const ScratchDir& dir, const std::string& name) {
  std::error_code error;
  file_system::Target target = file_system::find_target((dir.path() / name).string(), error);
  EXPECT_FALSE(error) << error.message();
  return target;
}

/// The name a hidden path ends in.
std::string_view name_in_folder(std::string_view path) {
  return path.substr(path.find_last_of("\\/") + 1);
}

std::error_code save(const fs::path& target, const std::string& content) {
  return save_atomically(target.string(), Existing::replace,
                         [&](std::ostream& out) { out << content; });
}

bool under_wine() {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

struct CodeCase {
  DWORD code;
  std::string reason;
};

class WindowsError : public ::testing::TestWithParam<CodeCase> {};

TEST_P(WindowsError, IsShownWithTheReasonOfTheCLibrary) {
  EXPECT_EQ(file_system::windows_error(GetParam().code).message(), GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    FileSystem, WindowsError,
    ::testing::Values(CodeCase{ERROR_SHARING_VIOLATION, "the file is open in another program"},
                      CodeCase{ERROR_LOCK_VIOLATION, "the file is open in another program"},
                      CodeCase{ERROR_ACCESS_DENIED, "Permission denied"},
                      CodeCase{ERROR_WRITE_PROTECT, "Permission denied"},
                      CodeCase{ERROR_FILE_NOT_FOUND, "No such file or directory"},
                      CodeCase{ERROR_PATH_NOT_FOUND, "No such file or directory"},
                      CodeCase{ERROR_DISK_FULL, "No space left on device"},
                      CodeCase{ERROR_HANDLE_DISK_FULL, "No space left on device"},
                      CodeCase{ERROR_ALREADY_EXISTS, "File exists"},
                      CodeCase{ERROR_FILE_EXISTS, "File exists"}),
    [](const auto& test) { return "Code" + std::to_string(test.param.code); });

TEST(WindowsError, AnyOtherCodeKeepsItsWindowsMeaning) {
  const std::error_code error = file_system::windows_error(ERROR_INVALID_NAME);
  EXPECT_EQ(error.category(), file_system::windows_category());
  EXPECT_FALSE(error.message().empty());
  EXPECT_EQ(error.value(), static_cast<int>(ERROR_INVALID_NAME));
}

// A byte-range lock (a database's) and a share mode (a spreadsheet's) are both a hold to wait
// out; Wine's replacement never meets the first, so only this asks for it.
TEST(WindowsError, BothKindsOfHoldAreWaitedOutAndNothingElse) {
  EXPECT_TRUE(file_system::held_by_another_program(ERROR_SHARING_VIOLATION));
  EXPECT_TRUE(file_system::held_by_another_program(ERROR_LOCK_VIOLATION));
  const std::array<DWORD, 5> others{ERROR_ACCESS_DENIED, ERROR_FILE_NOT_FOUND, ERROR_DISK_FULL,
                                    ERROR_WRITE_PROTECT, ERROR_INVALID_NAME};
  for (const DWORD other : others) {
    EXPECT_FALSE(file_system::held_by_another_program(other)) << other;
  }
}

// The hidden new file's name must fit a folder entry whatever the target's length, and cutting it
// must not split a character beyond the Basic Multilingual Plane into a lone surrogate.
TEST(FileSystem, ALongNameIsCutBetweenCharacters) {
  const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
  const std::string name = std::string(236, 'p') + emoji + ".txt";
  EXPECT_EQ(file_system::cut_name(name, 237), std::string(236, 'p'));
  EXPECT_EQ(file_system::cut_name(name, 238), std::string(236, 'p') + emoji);
  EXPECT_EQ(file_system::cut_name("p017.txt", 237), "p017.txt");
}

TEST(FileSystem, TheTemporaryFileIsHiddenBesideTheTargetUnsharedAndGoneIfNotPutInPlace) {
  ScratchDir dir;
  const file_system::Target target = target_in(dir, "result.txt");
  {
    file_system::WrittenFile file;
    ASSERT_FALSE(file_system::create_beside(target, file));
    const std::vector<std::string> entries = dir.entries();
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_TRUE(entries[0].starts_with(".result.txt.")) << entries[0];
    // Nobody else may open it while it is being written.
    const HANDLE other =
        ::CreateFileW((dir.path() / entries[0]).wstring().c_str(), GENERIC_READ,
                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(other, INVALID_HANDLE_VALUE);
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  }
  EXPECT_EQ(dir.entries(), std::vector<std::string>{});
}

// What a save leaves if it is killed is known as its own by any reader of the folder, and no
// name it makes for a moment ends as a result's does.
TEST(FileSystem, TheHiddenNamesAreTheSavesOwnAndNeverEndAsAResult) {
  ScratchDir dir;
  const file_system::Target target = target_in(dir, "p017.txt");
  const std::string hidden(name_in_folder(file_system::hidden_path(target)));
  EXPECT_EQ(file_system::left_by_a_save(hidden), "p017.txt") << hidden;
  const std::string probe(name_in_folder(file_system::hidden_probe_path(target)));
  EXPECT_EQ(file_system::left_by_a_save(probe), "") << probe;
  EXPECT_FALSE(probe.ends_with(".txt")) << probe;
}

TEST(FileSystem, RoomIsSetAsideForTheWholeTextAsItIsStored) {
  ScratchDir dir;
  const file_system::Target target = target_in(dir, "p017.txt");
  file_system::WrittenFile file;
  ASSERT_FALSE(file_system::create_beside(target, file));
  ASSERT_FALSE(file_system::reserve(file, file_system::stored_size(2808, 104)));
  const std::vector<std::string> entries = dir.entries();
  ASSERT_EQ(entries.size(), 1U);
  EXPECT_EQ(fs::file_size(dir.path() / entries[0]), 2808U + 104U);
}

// A record saved under the name by another run between the look and the placing is kept; this
// save fails, and its new file goes.
TEST(FileSystem, KeepingRecordsMeetsARecordThatCameMeanwhile) {
  ScratchDir dir;
  const file_system::Target target = target_in(dir, "p017.txt");
  {
    file_system::WrittenFile file;
    ASSERT_FALSE(file_system::create_beside(target, file));
    ASSERT_FALSE(file_system::write_all(file.fd, "this run's record", 17));
    write_file(dir.path() / "p017.txt", "another run's record");
    EXPECT_EQ(file_system::put_in_place(target, file, Existing::keep),
              std::error_code(file_system::SaveError::already_exists));
  }
  EXPECT_EQ(read_file(dir.path() / "p017.txt"), "another run's record");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"p017.txt"});
}

TEST(FileSystem, ReplacingKeepsTheEarlierFilesAttributes) {
  ScratchDir dir;
  const fs::path target = dir.path() / "result.txt";
  write_file(target, kEarlier);
  ASSERT_NE(::SetFileAttributesW(target.wstring().c_str(), FILE_ATTRIBUTE_HIDDEN), 0);
  ASSERT_FALSE(save(target, "new"));
  EXPECT_EQ(read_file(target), "new");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"result.txt"});
  const DWORD attributes = ::GetFileAttributesW(target.wstring().c_str());
  if ((attributes & FILE_ATTRIBUTE_HIDDEN) == 0 && under_wine()) {
    GTEST_SKIP() << "Wine's ReplaceFileW does not carry attributes over";
  }
  EXPECT_NE(attributes & FILE_ATTRIBUTE_HIDDEN, 0U);
}

TEST(FileSystem, AReadOnlyFileIsLeftAlone) {
  ScratchDir dir;
  const fs::path target = dir.path() / "result.txt";
  write_file(target, kEarlier);
  ASSERT_NE(::SetFileAttributesW(target.wstring().c_str(), FILE_ATTRIBUTE_READONLY), 0);
  EXPECT_EQ(save(target, "new").message(), "Permission denied");
  EXPECT_EQ(read_file(target), kEarlier);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"result.txt"});
  ::SetFileAttributesW(target.wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
}

/// Holds `path` open without sharing, as another program would, until told to let go.
class Holder {
 public:
  Holder(const fs::path& path, std::chrono::milliseconds hold) {
    std::promise<void> holding;
    held_ = holding.get_future();
    thread_ = std::thread([path, hold, holding = std::move(holding)]() mutable {
      const HANDLE file = ::CreateFileW(path.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
      holding.set_value();
      std::this_thread::sleep_for(hold);
      ::CloseHandle(file);
    });
    held_.wait();
  }
  ~Holder() { thread_.join(); }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;

 private:
  std::future<void> held_;
  std::thread thread_;
};

struct HoldCase {
  std::string name;
  std::chrono::milliseconds hold;
  std::string reason;  ///< empty: saved
};

void PrintTo(const HoldCase& c, std::ostream* os) {
  *os << c.name;
}

class HeldOpen : public ::testing::TestWithParam<HoldCase> {};

TEST_P(HeldOpen, IsWaitedForAboutTwoSecondsThenReportedAsSuch) {
  const HoldCase& c = GetParam();
  ScratchDir dir;
  const fs::path target = dir.path() / "result.txt";
  write_file(target, kEarlier);
  std::error_code error;
  {
    const Holder holder(target, c.hold);
    error = save(target, "new");
  }
  EXPECT_EQ(error ? error.message() : "", c.reason);
  EXPECT_EQ(read_file(target), c.reason.empty() ? "new" : kEarlier);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"result.txt"});
}

INSTANTIATE_TEST_SUITE_P(FileSystem, HeldOpen,
                         ::testing::Values(HoldCase{"ForAMoment", std::chrono::milliseconds(300),
                                                    ""},
                                           HoldCase{"Throughout", std::chrono::seconds(4),
                                                    "the file is open in another program"}),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace vesk42
