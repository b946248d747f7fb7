// Targets that are not a plain file in a plain folder: a FIFO with or without a reader, the
// standard output named as /dev/stdout, and names as long as a folder entry may be, saved and
// replaced along both ways a new file is made.
#include <array>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "child_process.hpp"
#include "program_under_test.hpp"
#include "support/requirements.hpp"
#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {

namespace fs = std::filesystem;

const char* const kStrace = "/usr/bin/strace";

/// The program with `args`, started through `prefix` (a tracer), if any.
std::vector<std::string> command_of(const std::vector<std::string>& prefix,
                                    const std::vector<std::string>& args) {
  std::vector<std::string> command = prefix;
  for (const std::string& part : program_command()) {
    command.push_back(part);
  }
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

class SpecialTarget : public ::testing::Test {
 protected:
  void SetUp() override { VESK42_ONLY_ON_LINUX("POSIX FIFOs, /proc links and NAME_MAX"); }

  /// An ordinary run in the scratch folder with `args`, started through `prefix`.
  ChildProcess& start(const std::vector<std::string>& args,
                      const std::vector<std::string>& prefix = {}) {
    program_.emplace(command_of(prefix, args), scratch_.path());
    program_->write(read_file(kOrdinary / "input"));
    program_->close_input();
    return *program_;
  }

  ScratchDir scratch_;
  std::optional<ChildProcess> program_;
};

TEST_F(SpecialTarget, AFifoWithAReaderGetsTheWholeResult) {
  ASSERT_EQ(::mkfifo((scratch_.path() / "fifo").c_str(), 0600), 0);
  // The test is the reader, there before the program looks; the result fits the pipe's buffer.
  const int reader = ::open((scratch_.path() / "fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  ChildProcess& program = start({"-o", "fifo"});
  EXPECT_EQ(program.wait(), 0) << program.err();
  std::string got;
  std::array<char, 4096> block{};
  for (ssize_t size; (size = ::read(reader, block.data(), block.size())) > 0;) {
    got.append(block.data(), static_cast<std::size_t>(size));
  }
  ::close(reader);
  EXPECT_EQ(got, read_file(kOrdinary / "vesk42result.txt"));
  EXPECT_EQ(scratch_.entries(), std::vector<std::string>{"fifo"});
}

// Opening a FIFO nobody reads would wait for ever, with Ctrl-C held back for the save.
TEST_F(SpecialTarget, AFifoWithNoReaderEndsTheRunAtOnceWithItsReason) {
  ASSERT_EQ(::mkfifo((scratch_.path() / "fifo").c_str(), 0600), 0);
  ChildProcess& program = start({"-o", "fifo"});
  EXPECT_EQ(program.wait(), 1) << "it hung on the FIFO";
  EXPECT_EQ(program.err(), "vesk42: cannot save fifo: no program is reading from it\n");
  EXPECT_EQ(program.out(), read_file(kOrdinary / "stdout"));
  EXPECT_EQ(scratch_.entries(), std::vector<std::string>{"fifo"});
}

// /dev/stdout leads to /proc/self/fd/1, and that to "pipe:[…]", which is no path: written through
// the link, the result comes out on the pipe between the report and the exit prompt.
TEST_F(SpecialTarget, DevStdoutIntoAPipeGetsTheResultInItsPlace) {
  ChildProcess& program = start({"-o", "/dev/stdout"});
  EXPECT_EQ(program.wait(), 0) << program.err();
  const std::string dialogue = read_file(kOrdinary / "stdout");
  const std::string prompt = "\nPlease press ENTER twice to exit...\n";
  ASSERT_TRUE(dialogue.ends_with(prompt));
  EXPECT_EQ(program.out(), dialogue.substr(0, dialogue.size() - prompt.size()) +
                               read_file(kOrdinary / "vesk42result.txt") + prompt);
  EXPECT_EQ(scratch_.entries(), std::vector<std::string>{});
}

/// The occurrence of the open that asks for an unnamed file, in a traced run of `args`.
int unnamed_open_of(const std::vector<std::string>& args, const fs::path& dir) {
  const fs::path trace = dir.parent_path() / (dir.filename().string() + ".trace");
  ChildProcess traced(
      command_of({kStrace, "-qq", "-e", "trace=openat", "-o", trace.string()}, args), dir);
  traced.write(read_file(kOrdinary / "input"));
  traced.close_input();
  EXPECT_EQ(traced.wait(), 0) << traced.err();
  std::ifstream lines(trace);
  int occurrence = 0;
  for (std::string line; std::getline(lines, line);) {
    ++occurrence;
    if (line.find("O_TMPFILE") != std::string::npos) {
      return occurrence;
    }
  }
  return 0;
}

/// A new file made without a name, or (where the file system has no such thing) under a hidden
/// name of its own that is then renamed.
enum class WrittenFile { unnamed, named };

class LongName : public SpecialTarget,
                 public ::testing::WithParamInterface<std::tuple<std::size_t, WrittenFile>> {};

TEST_P(LongName, IsSavedAndReplacedLikeAnyOther) {
  const auto [length, new_file] = GetParam();
  const std::string name = std::string(length - 4, 'p') + ".txt";
  ASSERT_EQ(name.size(), length);
  const fs::path dir = scratch_.path() / "run";
  fs::create_directory(dir);
  std::vector<std::string> prefix;
  if (new_file == WrittenFile::named) {
    if (kSanitizedBuild) {
      GTEST_SKIP() << "the sanitizer's runtime cannot run under a tracer";
    }
    VESK42_REQUIRE(::access(kStrace, X_OK) == 0, "strace");
  }
  for (const bool replacing : {false, true}) {
    SCOPED_TRACE(replacing ? "replacing it" : "the first save");
    std::vector<std::string> args{"-o", name};
    if (replacing) {
      write_file(dir / name, kEarlier);
      args.insert(args.begin(), "--replace");
    }
    if (new_file == WrittenFile::named) {
      const int open = unnamed_open_of(args, dir);
      ASSERT_GT(open, 0) << "no unnamed file was asked for";
      if (replacing) {
        write_file(dir / name, kEarlier);
      } else {
        fs::remove(dir / name);
      }
      prefix = {kStrace, "-qq",
                "-o",    "/dev/null",
                "-e",    "trace=openat",
                "-e",    "inject=openat:error=EOPNOTSUPP:when=" + std::to_string(open)};
    }
    ChildProcess program(command_of(prefix, args), dir);
    program.write(read_file(kOrdinary / "input"));
    program.close_input();
    EXPECT_EQ(program.wait(), 0) << program.err();
    EXPECT_EQ(program.err(), "");
    EXPECT_EQ(read_file(dir / name), read_file(kOrdinary / "vesk42result.txt"));
    EXPECT_EQ(entries_of(dir), std::vector<std::string>{name});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Program, LongName,
    ::testing::Combine(::testing::Values(std::size_t{250}, std::size_t{255}),
                       ::testing::Values(WrittenFile::unnamed, WrittenFile::named)),
    [](const auto& test) {
      return std::to_string(std::get<0>(test.param)) + "Bytes" +
             (std::get<1>(test.param) == WrittenFile::named ? "_NamedNewFile" : "_UnnamedNewFile");
    });

}  // namespace
}  // namespace vesk42::testing
