// The save where a run's surroundings are unusual: a current folder deleted under it, no /proc,
// the program's own descriptors named as the file, a FIFO that is not read, a link whose
// target's name holds a colon. Each either saves the whole record where it should go or is
// refused before the first question; none leaves anything behind.
#include <array>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "support/child_process.hpp"
#include "support/folder_watch.hpp"
#include "support/program_under_test.hpp"
#include "support/requirements.hpp"
#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {

namespace fs = std::filesystem;

class SaveSurroundings : public ::testing::Test {
 protected:
  void SetUp() override {
    VESK42_ONLY_ON_LINUX("POSIX folders, descriptors and /proc");
    ASSERT_EQ(::chmod(dir().c_str(), 0755), 0);
  }

  fs::path dir() const { return scratch_.path(); }
  std::string record() const { return ordinary_record(); }
  std::string dialogue() const { return ordinary_dialogue(); }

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
  VESK42_REQUIRE(::access(kStrace, X_OK) == 0, "strace");
  // Root links the unnamed file by its descriptor, and so does the unprivileged runner where
  // the kernel lets it (Linux 6.10 on); where no link by descriptor is let (every link refused,
  // by strace), the save takes the named way. Either way the folder holds the whole record and
  // nothing else.
  fs::create_directory(dir() / "run");
  ASSERT_EQ(::chmod((dir() / "run").c_str(), 0777), 0);
  const std::vector<std::string> no_links =
      traced(dir() / "trace", {"-e", "inject=linkat:error=EPERM"});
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
      dir(), ordinary_input());
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.out, dialogue());
  EXPECT_EQ(read_file(dir() / "p017.txt"), record());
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
  const Finished got = run_to_end(command, shared, ordinary_input());
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(read_file(file), record());
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "written in place instead of replaced";
  EXPECT_EQ(entries_of(shared), std::vector<std::string>{"p017.txt"});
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
  program.write(ordinary_input());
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
  VESK42_REQUIRE(::access(kStrace, X_OK) == 0, "strace");
  // The folder cannot be opened to sync the new name in it: its file system is synced instead.
  const fs::path box = dir() / "box";
  fs::create_directory(box);
  ASSERT_EQ(::chmod(box.c_str(), 0733), 0);
  const fs::path trace = dir() / "trace";
  std::vector<std::string> command = traced(
      trace, {"-e", "trace=linkat,renameat,renameat2,fsync,syncfs"}, program_as_nobody(dir()));
  command.insert(command.end(), {"-o", "p017.txt"});
  const Finished got = run_to_end(command, box, ordinary_input());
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
  VESK42_REQUIRE(::access(kStrace, X_OK) == 0, "strace");
  // 248 bytes of two-byte characters: the hidden name has room for 241 of them, an odd count.
  std::string name;
  for (int i = 0; i < 122; ++i) {
    name += "\xC3\xA9";  // é
  }
  name += ".txt";
  write_file(dir() / name, kEarlier);
  const fs::path trace = dir() / "trace";
  std::vector<std::string> command =
      traced(trace, {"-xx", "-s", "4096", "-e", "trace=openat,linkat,renameat"});
  command.insert(command.end(), {"--replace", "-o", name});
  const Finished got = run_to_end(command, dir(), ordinary_input());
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
