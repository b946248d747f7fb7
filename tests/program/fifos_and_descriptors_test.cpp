// Targets that are read as they are written: FIFOs, with a reader or without, early or late, and
// the program's own open descriptors named as the file (/dev/stdout, /dev/fd/3), appending,
// writing where they stand, or deleted. Each takes the whole record or is refused before the
// first question; none is replaced, and no file is made beside it.
#include <array>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/child_process.hpp"
#include "support/program_under_test.hpp"
#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {

namespace fs = std::filesystem;

class FifosAndDescriptors : public ::testing::Test {
 protected:
  void SetUp() override {
    VESK42_ONLY_ON_LINUX("POSIX FIFOs, descriptors and /proc");
    ASSERT_EQ(::chmod(dir().c_str(), 0755), 0);
  }

  fs::path dir() const { return scratch_.path(); }
  std::string record() const { return ordinary_record(); }
  std::string dialogue() const { return ordinary_dialogue(); }

  /// An ordinary run in the scratch folder with `args`, its answers all written.
  ChildProcess& start(const std::vector<std::string>& args) {
    std::vector<std::string> command = program_command();
    command.insert(command.end(), args.begin(), args.end());
    program_.emplace(command, dir());
    program_->write(ordinary_input());
    program_->close_input();
    return *program_;
  }

  ScratchDir scratch_;
  std::optional<ChildProcess> program_;
};

/// A FIFO in `dir` opened for reading, and not read yet: a program's open of it for writing
/// succeeds, and its write blocks once the pipe holds `capacity` bytes.
struct UnreadFifo {
  fs::path path;
  int reader = -1;
  int capacity = 0;
};

UnreadFifo unread_fifo(const fs::path& dir) {
  UnreadFifo fifo{dir / "fifo"};
  if (::mkfifo(fifo.path.c_str(), 0600) == 0) {
    fifo.reader = ::open(fifo.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    fifo.capacity = fifo.reader >= 0 ? ::fcntl(fifo.reader, F_GETPIPE_SZ) : 0;
  }
  return fifo;
}

TEST_F(FifosAndDescriptors, TheStandardOutputNamedAsTheFileIsAppendedToAsTheShellOpenedIt) {
  // ">>": the log keeps what it held, then the dialogue and the record in the order written.
  for (const std::string options :
       {"-o /dev/stdout", "--replace -o /dev/stdout", "-o /dev/fd/1", "-o /proc/self/fd/1"}) {
    SCOPED_TRACE(options);
    write_file(dir() / "log.txt", "the log so far\n");
    const Finished got = shell_run(dir(), "exec \"$@\" " + options + " >> log.txt");
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.err, saved_line(options.substr(options.rfind(' ') + 1)));
    // The record comes between the report and the exit prompt.
    std::string log = read_file(dir() / "log.txt");
    const auto at = log.find(record());
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_GT(at, dialogue().find("Thank you for completing"));
    log.erase(at, record().size());
    EXPECT_EQ(log, "the log so far\n" + dialogue());
    EXPECT_EQ(entries_of(dir()), std::vector<std::string>{"log.txt"});
  }
}

TEST_F(FifosAndDescriptors, ADescriptorOpenedWithoutAppendingIsWrittenWhereItStandsAndNotCut) {
  // "1<>": read and write from the start, nothing cut; what follows the written text stays.
  const std::string tail(20'000, 'x');
  write_file(dir() / "log.txt", tail);
  const Finished got = shell_run(dir(), "exec \"$@\" -o /dev/stdout 1<>log.txt");
  EXPECT_EQ(got.status, 0) << got.err;
  std::string log = read_file(dir() / "log.txt");
  ASSERT_EQ(log.size(), tail.size()) << "the file was cut";
  const auto at = log.find(record());
  ASSERT_NE(at, std::string::npos);
  log.erase(at, record().size());
  EXPECT_TRUE(log.starts_with(dialogue()));
}

TEST_F(FifosAndDescriptors, ADescriptorOfADeletedFileTakesTheRecordAndNoFileIsMade) {
  // Descriptor 3 is the only way to the file left; the shell reads it back through it.
  const Finished got = shell_run(
      dir(), "exec 3<>gone.txt && rm gone.txt && \"$@\" -o /dev/fd/3 && cat /dev/fd/3 >copy.txt");
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.out, dialogue());
  EXPECT_EQ(read_file(dir() / "copy.txt"), record());
  EXPECT_EQ(entries_of(dir()), std::vector<std::string>{"copy.txt"});
}

TEST_F(FifosAndDescriptors, ADescriptorOpenedForReadingOnlyIsRefusedBeforeTheFirstQuestion) {
  write_file(dir() / "answers.txt", kEarlier);
  const Finished got = shell_run(dir(), "exec \"$@\" -o /dev/fd/3 3<answers.txt");
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.out, "");
  EXPECT_EQ(without_rescue(got.err), "vesk42: cannot save /dev/fd/3: Bad file descriptor\n");
  EXPECT_EQ(read_file(dir() / "answers.txt"), kEarlier);
}

TEST_F(FifosAndDescriptors, AFifoReaderThatStopsAtTheEndGetsTheWholeRecord) {
  // cat stops at the first end of the data: the check before the first question must not open
  // the FIFO, or cat would take its close for the end.
  const fs::path fifo = dir() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ChildProcess cat({"/bin/cat", fifo.string()}, dir());
  cat.close_input();
  const std::string syscall = "/proc/" + std::to_string(cat.pid()) + "/syscall";
  ASSERT_TRUE(cat.wait_until([&] {
    const std::string now = fs::exists(syscall) ? read_file(syscall) : "";
    return now.starts_with("257 ") || now.starts_with("2 ");  // openat, open: waiting for a writer
  })) << "cat never waited for the FIFO";
  std::vector<std::string> command = program_command();
  command.insert(command.end(), {"-o", fifo.string()});
  const Finished got = run_to_end(command, dir(), read_file(kOrdinary / "input"));
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(cat.wait(), 0);
  EXPECT_EQ(cat.out(), record());
}

TEST_F(FifosAndDescriptors, AFifoThatIsNotReadLetsTheRunBeEndedByATermination) {
  // Open for reading, never read: the program's open succeeds and its write fills the pipe.
  const UnreadFifo fifo = unread_fifo(dir());
  ASSERT_GT(fifo.capacity, 0);
  // A first name larger than the pipe: the record holds it twice.
  std::vector<std::string> command = program_command();
  command.insert(command.end(), {"-o", fifo.path.string()});
  ChildProcess program(command, dir());
  program.write(
      with_first_name(ordinary_input(), std::string(static_cast<std::size_t>(fifo.capacity), 'A')));
  program.close_input();
  ASSERT_TRUE(program.wait_until([&] {
    int held = 0;
    return ::ioctl(fifo.reader, FIONREAD, &held) == 0 && held >= fifo.capacity;
  })) << "the record never filled the pipe";
  ASSERT_EQ(::kill(program.pid(), SIGTERM), 0);
  // Ended by the signal at once, not after the patience runs out.
  EXPECT_EQ(program.wait(std::chrono::milliseconds(10'000)), -1);
  EXPECT_TRUE(program.exited()) << "the termination was held back for the save";
  ::close(fifo.reader);
}

TEST_F(FifosAndDescriptors, AFifoWhoseReaderStartsLateGetsTheWholeRecord) {
  const UnreadFifo fifo = unread_fifo(dir());
  ASSERT_GT(fifo.capacity, 0);
  // A record larger than the pipe: the program must wait for the reader, not give up.
  const std::string name(static_cast<std::size_t>(fifo.capacity), 'B');
  std::vector<std::string> command = program_command();
  command.insert(command.end(), {"-o", fifo.path.string()});
  ChildProcess program(command, dir());
  program.write(with_first_name(ordinary_input(), name));
  program.close_input();
  ASSERT_TRUE(program.wait_until([&] {
    int held = 0;
    return ::ioctl(fifo.reader, FIONREAD, &held) == 0 && held >= fifo.capacity;
  })) << program.err();
  // Only now does the reader read, waiting as a reader does, to the end the program's
  // close makes.
  ASSERT_EQ(::fcntl(fifo.reader, F_SETFL, 0), 0);
  std::string got;
  std::array<char, 65536> block{};
  for (ssize_t size; (size = ::read(fifo.reader, block.data(), block.size())) > 0;) {
    got.append(block.data(), static_cast<std::size_t>(size));
  }
  EXPECT_EQ(program.wait(), 0) << program.err();
  EXPECT_EQ(got, with_first_name(ordinary_record(), name));
  ::close(fifo.reader);
}

TEST_F(FifosAndDescriptors, AFifoWithAReaderGetsTheWholeResult) {
  ASSERT_EQ(::mkfifo((dir() / "fifo").c_str(), 0600), 0);
  // The test is the reader, there before the program looks; the result fits the pipe's buffer.
  const int reader = ::open((dir() / "fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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
  EXPECT_EQ(entries_of(dir()), std::vector<std::string>{"fifo"});
}

// Opening a FIFO nobody reads would wait for ever, with Ctrl-C held back for the save.
TEST_F(FifosAndDescriptors, AFifoWithNoReaderEndsTheRunAtOnceWithItsReason) {
  ASSERT_EQ(::mkfifo((dir() / "fifo").c_str(), 0600), 0);
  ChildProcess& program = start({"-o", "fifo"});
  EXPECT_EQ(program.wait(), 1) << "it hung on the FIFO";
  EXPECT_EQ(without_rescue(program.err()),
            "vesk42: cannot save fifo: no program is reading from it\n");
  EXPECT_EQ(program.out(), read_file(kOrdinary / "stdout"));
  EXPECT_EQ(entries_of(dir()), std::vector<std::string>{"fifo"});
}

// /dev/stdout leads to /proc/self/fd/1, and that to "pipe:[…]", which is no path: written through
// the link, the result comes out on the pipe between the report and the exit prompt.
TEST_F(FifosAndDescriptors, DevStdoutIntoAPipeGetsTheResultInItsPlace) {
  ChildProcess& program = start({"-o", "/dev/stdout"});
  EXPECT_EQ(program.wait(), 0) << program.err();
  const std::string dialogue = read_file(kOrdinary / "stdout");
  const std::string prompt = "\nPlease press ENTER twice to exit...\n";
  ASSERT_TRUE(dialogue.ends_with(prompt));
  EXPECT_EQ(program.out(), dialogue.substr(0, dialogue.size() - prompt.size()) +
                               read_file(kOrdinary / "vesk42result.txt") + prompt);
  EXPECT_EQ(entries_of(dir()), std::vector<std::string>{});
}

}  // namespace
}  // namespace vesk42::testing
