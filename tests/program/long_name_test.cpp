// Names as long as a folder entry may be, saved and replaced along both ways a new file is made.
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/child_process.hpp"
#include "support/program_under_test.hpp"
#include "support/requirements.hpp"
#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {

namespace fs = std::filesystem;

/// The program with `args`, run by strace with `options` where any are given.
std::vector<std::string> command_of(const fs::path& trace, const std::vector<std::string>& options,
                                    const std::vector<std::string>& args) {
  std::vector<std::string> command = options.empty() ? program_command() : traced(trace, options);
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

/// The occurrence of the open that asks for an unnamed file, in a traced run of `args`.
int unnamed_open_of(const std::vector<std::string>& args, const fs::path& dir) {
  const fs::path trace = dir.parent_path() / (dir.filename().string() + ".trace");
  ChildProcess program(command_of(trace, {"-e", "trace=openat"}, args), dir);
  program.write(ordinary_input());
  program.close_input();
  EXPECT_EQ(program.wait(), 0) << program.err();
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
enum class NewFile { unnamed, named };

class LongName : public ::testing::TestWithParam<std::tuple<std::size_t, NewFile>> {
 protected:
  void SetUp() override { VESK42_ONLY_ON_LINUX("NAME_MAX and strace are Linux's"); }

  ScratchDir scratch_;
};

TEST_P(LongName, IsSavedAndReplacedLikeAnyOther) {
  const auto [length, new_file] = GetParam();
  const std::string name = std::string(length - 4, 'p') + ".txt";
  ASSERT_EQ(name.size(), length);
  const fs::path dir = scratch_.path() / "run";
  fs::create_directory(dir);
  std::vector<std::string> forced;
  if (new_file == NewFile::named) {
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
    if (new_file == NewFile::named) {
      const int open = unnamed_open_of(args, dir);
      ASSERT_GT(open, 0) << "no unnamed file was asked for";
      if (replacing) {
        write_file(dir / name, kEarlier);
      } else {
        fs::remove(dir / name);
      }
      forced = {"-e", "trace=openat", "-e",
                "inject=openat:error=EOPNOTSUPP:when=" + std::to_string(open)};
    }
    const fs::path trace = scratch_.path() / "forced.trace";
    ChildProcess program(command_of(trace, forced, args), dir);
    program.write(ordinary_input());
    program.close_input();
    EXPECT_EQ(program.wait(), 0) << program.err();
    EXPECT_EQ(program.err(), saved_line(name));
    EXPECT_EQ(read_file(dir / name), ordinary_record());
    EXPECT_EQ(entries_of(dir), std::vector<std::string>{name});
  }
}

INSTANTIATE_TEST_SUITE_P(Program, LongName,
                         ::testing::Combine(::testing::Values(std::size_t{250}, std::size_t{255}),
                                            ::testing::Values(NewFile::unnamed, NewFile::named)),
                         [](const auto& test) {
                           return std::to_string(std::get<0>(test.param)) + "Bytes" +
                                  (std::get<1>(test.param) == NewFile::named ? "_NamedNewFile"
                                                                             : "_UnnamedNewFile");
                         });

}  // namespace
}  // namespace vesk42::testing
