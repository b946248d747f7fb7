// The save where a run's surroundings are unusual: a current folder deleted under it, no /proc,
// the program's own descriptors named as the file, a FIFO that is not read, a link whose
// target's name holds a colon. Each either saves the whole record where it should go or is
// refused before the first question; none leaves anything behind.
#include <array>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "child_process.hpp"
#include "folder_watch.hpp"
#include "program_under_test.hpp"
#include "support/requirements.hpp"
#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {

namespace fs = std::filesystem;

/// A POSIX shell line run in `dir`, with the program's command as its arguments (\"$@\") and the
/// ordinary answers on its standard input.
Finished shell_run(const fs::path& dir, const std::string& line,
                   const std::vector<std::string>& program = program_command()) {
  std::vector<std::string> command{"/bin/sh", "-c", line, "sh"};
  command.insert(command.end(), program.begin(), program.end());
  return run_to_end(command, dir, read_file(kOrdinary / "input"));
}

class SaveSurroundings : public ::testing::Test {
 protected:
  void SetUp() override {
    VESK42_ONLY_ON_LINUX("POSIX folders, descriptors and /proc");
    ASSERT_EQ(::chmod(dir().c_str(), 0755), 0);
  }

  fs::path dir() const { return scratch_.path(); }
  std::string record() const { return read_file(kOrdinary / "vesk42result.txt"); }
  std::string dialogue() const { return read_file(kOrdinary / "stdout"); }

  ScratchDir scratch_;
};

TEST_F(SaveSurroundings, ADeletedCurrentFolderIsRefusedBeforeTheFirstQuestion) {
  // A shell still sitting in a folder that was removed and made again under the same name.
  fs::create_directory(dir() / "study");
  const Finished got =
      shell_run(dir(), "cd study && rmdir ../study && mkdir ../study && exec \"$@\"");
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.out, "");
  // The system's own reason, which varies with the file system (ENOENT, EPERM).
  EXPECT_TRUE(got.err.starts_with("vesk42: cannot save vesk42result.txt: ")) << got.err;
  EXPECT_EQ(entries_of(dir() / "study"), std::vector<std::string>{});
}

TEST_F(SaveSurroundings, WithoutProcTheRecordIsStillSaved) {
  if (kSanitizedBuild) {
    GTEST_SKIP() << "the sanitizer's runtime reads /proc as the program starts; the plain build "
                    "runs this";
  }
  VESK42_REQUIRE(::geteuid() == 0, "root, to hide /proc in a mount namespace of its own");
  VESK42_REQUIRE(::access("/usr/bin/unshare", X_OK) == 0, "unshare (util-linux)");
  VESK42_REQUIRE(::access("/usr/bin/setpriv", X_OK) == 0, "setpriv (util-linux)");
  VESK42_REQUIRE(::access("/usr/bin/strace", X_OK) == 0, "strace");
  // Root links the unnamed file by its descriptor, and so does the unprivileged runner where
  // the kernel lets it (Linux 6.10 on); where no link by descriptor is let (every link refused,
  // by strace), the save takes the named way. Either way the folder holds the whole record and
  // nothing else.
  fs::create_directory(dir() / "run");
  ASSERT_EQ(::chmod((dir() / "run").c_str(), 0777), 0);
  std::vector<std::string> no_links{"/usr/bin/strace",          "-qq", "-o",
                                    (dir() / "trace").string(), "-e",  "inject=linkat:error=EPERM"};
  for (const std::string& part : program_command()) {
    no_links.push_back(part);
  }
  for (const auto& [who, program] :
       {std::pair{"root", program_command()}, std::pair{"runner", program_as_nobody(dir())},
        std::pair{"no link by descriptor", no_links}}) {
    SCOPED_TRACE(who);
    for (const std::string& earlier : {std::string(), kEarlier}) {
      fs::remove(dir() / "run" / "vesk42result.txt");
      if (!earlier.empty()) {
        write_file(dir() / "run" / "vesk42result.txt", earlier);
        ASSERT_EQ(::chmod((dir() / "run" / "vesk42result.txt").c_str(), 0666), 0);
      }
      const Finished got = shell_run(
          dir() / "run",
          "exec unshare -m sh -c 'mount -t tmpfs none /proc && exec \"$@\"' sh \"$@\"", program);
      EXPECT_EQ(got.status, 0) << got.err;
      EXPECT_EQ(got.out, dialogue());
      EXPECT_EQ(read_file(dir() / "run" / "vesk42result.txt"), record());
      EXPECT_EQ(entries_of(dir() / "run"), std::vector<std::string>{"vesk42result.txt"});
    }
  }
}

TEST_F(SaveSurroundings, AFileDirectlyInTheRootFolderIsSavedThere) {
  VESK42_REQUIRE(::geteuid() == 0, "root, to make a root folder of the scratch folder");
  VESK42_REQUIRE(::access("/usr/bin/unshare", X_OK) == 0, "unshare (util-linux)");
  // The scratch folder becomes the root, in a mount namespace of its own: the system's programs
  // and libraries lent read-only, the program under test as /vesk42.
  for (const char* folder : {"usr", "proc"}) {
    fs::create_directory(dir() / folder);
  }
  fs::create_directory_symlink("usr/lib", dir() / "lib");
  if (fs::exists("/usr/lib64")) {
    fs::create_directory_symlink("usr/lib64", dir() / "lib64");
  }
  write_file(dir() / "vesk42", "");
  const std::vector<std::string> program = program_command();
  ASSERT_EQ(program.size(), 1U) << "the program runs without a launcher";
  const Finished got = run_to_end(
      {"/usr/bin/unshare", "-m", "sh", "-c",
       "mount --rbind -o ro /usr usr && mount -t proc proc proc && mount --bind \"$1\" vesk42 && "
       "exec chroot . /vesk42 -o /p017.txt",
       "sh", program.front()},
      dir(), read_file(kOrdinary / "input"));
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.out, dialogue());
  EXPECT_EQ(read_file(dir() / "p017.txt"), record());
}

TEST_F(SaveSurroundings, TheStandardOutputNamedAsTheFileIsAppendedToAsTheShellOpenedIt) {
  // ">>": the log keeps what it held, then the dialogue and the record in the order written.
  for (const std::string options :
       {"-o /dev/stdout", "--replace -o /dev/stdout", "-o /dev/fd/1", "-o /proc/self/fd/1"}) {
    SCOPED_TRACE(options);
    write_file(dir() / "log.txt", "the log so far\n");
    const Finished got = shell_run(dir(), "exec \"$@\" " + options + " >> log.txt");
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.err, "");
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

TEST_F(SaveSurroundings, ADescriptorOpenedWithoutAppendingIsWrittenWhereItStandsAndNotCut) {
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

TEST_F(SaveSurroundings, AFifoReaderThatStopsAtTheEndGetsTheWholeRecord) {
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

TEST_F(SaveSurroundings, ADescriptorOfADeletedFileTakesTheRecordAndNoFileIsMade) {
  // Descriptor 3 is the only way to the file left; the shell reads it back through it.
  const Finished got = shell_run(
      dir(), "exec 3<>gone.txt && rm gone.txt && \"$@\" -o /dev/fd/3 && cat /dev/fd/3 >copy.txt");
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.out, dialogue());
  EXPECT_EQ(read_file(dir() / "copy.txt"), record());
  EXPECT_EQ(entries_of(dir()), std::vector<std::string>{"copy.txt"});
}

TEST_F(SaveSurroundings, ADescriptorOpenedForReadingOnlyIsRefusedBeforeTheFirstQuestion) {
  write_file(dir() / "answers.txt", kEarlier);
  const Finished got = shell_run(dir(), "exec \"$@\" -o /dev/fd/3 3<answers.txt");
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.out, "");
  EXPECT_EQ(got.err, "vesk42: cannot save /dev/fd/3: Bad file descriptor\n");
  EXPECT_EQ(read_file(dir() / "answers.txt"), kEarlier);
}

/// The ordinary record with `name` for its first name, which it holds twice.
std::string record_named(const std::string& name) {
  std::string record = read_file(kOrdinary / "vesk42result.txt");
  record.replace(0, record.find('\t'), name);
  const std::string scores = "\n\n\nMira\t Your test";
  record.replace(record.find(scores) + 3, 4, name);
  return record;
}

/// The ordinary answers with `name` typed for the first name.
std::string answers_named(const std::string& name) {
  const std::string input = read_file(kOrdinary / "input");
  return name + input.substr(input.find_first_of(" \n"));
}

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

TEST_F(SaveSurroundings, AFifoThatIsNotReadLetsTheRunBeEndedByATermination) {
  // Open for reading, never read: the program's open succeeds and its write fills the pipe.
  const UnreadFifo fifo = unread_fifo(dir());
  ASSERT_GT(fifo.capacity, 0);
  // A first name larger than the pipe: the record holds it twice.
  std::vector<std::string> command = program_command();
  command.insert(command.end(), {"-o", fifo.path.string()});
  ChildProcess program(command, dir());
  program.write(answers_named(std::string(static_cast<std::size_t>(fifo.capacity), 'A')));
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

TEST_F(SaveSurroundings, AFifoWhoseReaderStartsLateGetsTheWholeRecord) {
  const UnreadFifo fifo = unread_fifo(dir());
  ASSERT_GT(fifo.capacity, 0);
  // A record larger than the pipe: the program must wait for the reader, not give up.
  const std::string name(static_cast<std::size_t>(fifo.capacity), 'B');
  std::vector<std::string> command = program_command();
  command.insert(command.end(), {"-o", fifo.path.string()});
  ChildProcess program(command, dir());
  program.write(answers_named(name));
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
  EXPECT_EQ(got, record_named(name));
  ::close(fifo.reader);
}

TEST_F(SaveSurroundings, TheOwnerOfAStickyFolderReplacesAnotherUsersFileThere) {
  VESK42_REQUIRE(::geteuid() == 0, "root, to make files of other users and to run as one");
  VESK42_REQUIRE(::access("/usr/bin/setpriv", X_OK) == 0, "setpriv (util-linux)");
  // The runner owns the shared folder; a colleague's writable file in it is still the runner's
  // to replace, as the sticky rule allows: by a new file, not by writing it where it is.
  const fs::path shared = dir() / "shared";
  fs::create_directory(shared);
  ASSERT_EQ(::chown(shared.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const fs::path file = shared / "p017.txt";
  write_file(file, kEarlier);
  ASSERT_EQ(::chown(file.c_str(), 4242, 4242), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  std::vector<std::string> command = program_as_nobody(dir());
  command.insert(command.end(), {"--replace", "-o", "p017.txt"});
  const Finished got = run_to_end(command, shared, read_file(kOrdinary / "input"));
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(read_file(file), record());
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "written in place instead of replaced";
  EXPECT_EQ(entries_of(shared), std::vector<std::string>{"p017.txt"});
}

TEST_F(SaveSurroundings, ARecordSavedUnderTheNameWhileTheSaveLinksItsFileIsKept) {
  if (kSanitizedBuild) {
    GTEST_SKIP() << "the sanitizer's runtime cannot run under a tracer; the plain build runs this";
  }
  VESK42_REQUIRE(::access("/usr/bin/strace", X_OK) == 0, "strace");
  // The unnamed new file's link to the name is held up; meanwhile another program creates the
  // name exclusively, as another run's save would. The link then finds the name taken.
  fs::create_directory(dir() / "run");
  const fs::path trace = dir() / "trace";
  std::vector<std::string> command{"/usr/bin/strace", "-qq", "-o",
                                   trace.string(),    "-e",  "inject=linkat:delay_enter=3000000"};
  for (const std::string& part : program_command()) {
    command.push_back(part);
  }
  command.insert(command.end(), {"-o", "p017.txt"});
  ChildProcess program(command, dir() / "run");
  program.write(read_file(kOrdinary / "input"));
  program.close_input();
  // The new file's content is durable: its link is next.
  ASSERT_TRUE(program.wait_until([&] {
    return fs::exists(trace) && read_file(trace).find("\nfsync(") != std::string::npos;
  })) << program.err();
  const int other =
      ::open((dir() / "run" / "p017.txt").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  ASSERT_GE(other, 0) << "the save linked its file before the other program could";
  ASSERT_EQ(::write(other, kEarlier.data(), kEarlier.size()),
            static_cast<ssize_t>(kEarlier.size()));
  ::close(other);
  EXPECT_EQ(program.wait(), 1);
  EXPECT_EQ(program.err(), "vesk42: cannot save p017.txt: a file of that name already exists\n");
  EXPECT_EQ(read_file(dir() / "run" / "p017.txt"), kEarlier);
  EXPECT_EQ(entries_of(dir() / "run"), std::vector<std::string>{"p017.txt"});
}

TEST_F(SaveSurroundings, TheCheckBeforeTheFirstQuestionNeverMakesTheResultsName) {
  // A folder watcher, another run's table or another run's save sees nothing under the name
  // until the record is there: not an empty file for an instant, nor a kill's leftover.
  fs::create_directory(dir() / "run");
  FolderWatch watch(dir() / "run");
  std::vector<std::string> command = program_command();
  command.insert(command.end(), {"-o", "p017.txt"});
  ChildProcess program(command, dir() / "run");
  ASSERT_TRUE(program.waiting_for_input()) << program.err();
  for (const std::string& name : watch.names_seen()) {
    EXPECT_NE(name, "p017.txt") << "the name was made before the first question";
  }
  EXPECT_EQ(entries_of(dir() / "run"), std::vector<std::string>{});
  program.write(read_file(kOrdinary / "input"));
  program.close_input();
  EXPECT_EQ(program.wait(), 0) << program.err();
  EXPECT_EQ(read_file(dir() / "run/p017.txt"), record());
}

TEST_F(SaveSurroundings, ADropBoxIsSyncedThroughItsFileSystemOnceTheRecordHasItsName) {
  if (kSanitizedBuild) {
    GTEST_SKIP() << "the sanitizer's runtime cannot run under a tracer; the plain build runs this";
  }
  VESK42_REQUIRE(::geteuid() == 0, "root, to run as a user who may not list the folder");
  VESK42_REQUIRE(::access("/usr/bin/setpriv", X_OK) == 0, "setpriv (util-linux)");
  VESK42_REQUIRE(::access("/usr/bin/strace", X_OK) == 0, "strace");
  // The folder cannot be opened to sync the new name in it: its file system is synced instead.
  const fs::path box = dir() / "box";
  fs::create_directory(box);
  ASSERT_EQ(::chmod(box.c_str(), 0733), 0);
  const fs::path trace = dir() / "trace";
  std::vector<std::string> command{
      "/usr/bin/strace", "-qq", "-o",
      trace.string(),    "-e",  "trace=linkat,renameat,renameat2,fsync,syncfs"};
  for (const std::string& part : program_as_nobody(dir())) {
    command.push_back(part);
  }
  command.insert(command.end(), {"-o", "p017.txt"});
  const Finished got = run_to_end(command, box, read_file(kOrdinary / "input"));
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(read_file(box / "p017.txt"), record());
  const std::string calls = read_file(trace);
  const auto named = calls.find("\"p017.txt\"");
  ASSERT_NE(named, std::string::npos) << calls;
  EXPECT_NE(calls.find("syncfs(", named), std::string::npos) << calls;
}

/// Every string a trace written with `strace -xx` quotes, as the bytes it stands for.
std::vector<std::string> quoted_in_trace(const std::string& trace) {
  std::vector<std::string> strings;
  for (std::size_t at = trace.find("\"\\x"); at != std::string::npos;
       at = trace.find("\"\\x", at + 1)) {
    std::string bytes;
    std::size_t i = at + 1;
    for (; trace.compare(i, 2, "\\x") == 0; i += 4) {
      bytes += static_cast<char>(std::stoi(trace.substr(i + 2, 2), nullptr, 16));
    }
    strings.push_back(bytes);
    at = i;
  }
  return strings;
}

TEST_F(SaveSurroundings, TheHiddenNameOfALongNameKeepsWholeCharacters) {
  if (kSanitizedBuild) {
    GTEST_SKIP() << "the sanitizer's runtime cannot run under a tracer; the plain build runs this";
  }
  VESK42_REQUIRE(::access("/usr/bin/strace", X_OK) == 0, "strace");
  // 248 bytes of two-byte characters: the hidden name has room for 241 of them, an odd count.
  std::string name;
  for (int i = 0; i < 122; ++i) {
    name += "\xC3\xA9";  // é
  }
  name += ".txt";
  write_file(dir() / name, kEarlier);
  const fs::path trace = dir() / "trace";
  std::vector<std::string> command{"/usr/bin/strace",
                                   "-qq",
                                   "-xx",
                                   "-s",
                                   "4096",
                                   "-o",
                                   trace.string(),
                                   "-e",
                                   "trace=openat,linkat,renameat"};
  for (const std::string& part : program_command()) {
    command.push_back(part);
  }
  command.insert(command.end(), {"--replace", "-o", name});
  const Finished got = run_to_end(command, dir(), read_file(kOrdinary / "input"));
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(read_file(dir() / name), record());
  int hidden = 0;
  for (const std::string& quoted : quoted_in_trace(read_file(trace))) {
    if (quoted.starts_with(".\xC3\xA9")) {
      ++hidden;
      const std::string kept = quoted.substr(1, quoted.rfind('.') - 1);
      EXPECT_EQ(kept.size() % 2, 0U) << "a character split: " << kept.size() << " bytes kept";
    }
  }
  EXPECT_GT(hidden, 0) << "the new file never had a hidden name";
}

TEST_F(SaveSurroundings, ALinkToANameWithAColonIsFollowedLikeAnyOther) {
  // An ordinary link, not one of the kernel's own ("pipe:[1234]"), however its target reads.
  fs::create_symlink("a:b.txt", dir() / "vesk42result.txt");
  const Finished got = shell_run(dir(), "exec \"$@\"");
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(read_file(dir() / "a:b.txt"), record());
  EXPECT_EQ(fs::read_symlink(dir() / "vesk42result.txt"), "a:b.txt");
}

}  // namespace
}  // namespace vesk42::testing
