// A study kept on a file server: a real server on the loopback address (Samba through smbnetfs,
// OpenSSH's SFTP through sshfs), the share mounted once or twice, as one computer or two see it.
// Every save there is whole or absent, never replaces a record unasked, and is refused before the
// first question where the share could not take it; stations saving at once keep every record.
#include "support/network_share.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string_view>
#include <unistd.h>

#include "support/child_process.hpp"
#include "support/kill_points.hpp"
#include "support/program_under_test.hpp"
#include "support/requirements.hpp"
#include "support/scratch_dir.hpp"
#include "support/station_bursts.hpp"

namespace vesk42::testing {
namespace {

namespace fs = std::filesystem;

class OnShare : public ::testing::TestWithParam<Protocol> {
 protected:
  /// The share served and mounted `mounts` times, of `size_kib` KiB where that is given.
  bool serve(int mounts = 1, int size_kib = 0) {
    share_ = std::make_unique<NetworkShare>(GetParam(), scratch_.path(), mounts, size_kib);
    return share_->trouble().empty();
  }

  void SetUp() override {
    if (std::string_view(::testing::UnitTest::GetInstance()->current_test_info()->name())
            .find("WindowsProgram") == std::string_view::npos) {
      VESK42_ONLY_ON_LINUX("the shares are mounted here; the Windows program is tried apart");
    }
    if (kSanitizedBuild) {
      GTEST_SKIP() << "the plain build runs these: the same save code, without a server each";
    }
    const std::string missing = missing_for(GetParam());
    VESK42_REQUIRE(missing.empty(), missing);
  }

  /// A station working in the study's folder as mount `index` shows it.
  Station station(int index = 0) const {
    return {share_->folder(index).parent_path(), share_->folder(index).filename().string()};
  }

  /// An ordinary run from the station of mount 0, with `args`; in the study's folder itself where
  /// `inside`.
  Finished run(const std::vector<std::string>& args, bool inside = false) const {
    std::vector<std::string> command = program_command();
    command.insert(command.end(), args.begin(), args.end());
    return run_to_end(command, inside ? share_->folder() : station().dir, ordinary_input());
  }

  std::vector<std::string> in_share() const { return entries_of(share_->folder()); }

  /// Keeps `reader` (a file held open on the other computer) three seconds more while `saving`
  /// waits for it, then lets go: the save, waiting as a share makes it, keeps its record.
  void expect_saved_once_let_go(ChildProcess& saving, ChildProcess& reader) const {
    static_cast<void>(saving.wait_until([] { return false; }, std::chrono::seconds(3)));
    reader.close_input();
    reader.wait();
    EXPECT_EQ(saving.wait(), 0) << saving.err();
    EXPECT_EQ(saving.err(), "vesk42: saved study/p017.txt\n");
    EXPECT_EQ(read_file(share_->folder(0) / "p017.txt"), ordinary_record());
    EXPECT_EQ(in_share(), std::vector<std::string>{"p017.txt"});
  }

  ScratchDir scratch_;
  std::unique_ptr<NetworkShare> share_;
};

TEST_P(OnShare, SavesReplacesAndNumbersAsInAnyFolderAndLeavesNothingElse) {
  ASSERT_TRUE(serve()) << share_->trouble();
  const std::string record = ordinary_record();
  // The usual file, made and then replaced.
  for (int time = 0; time < 2; ++time) {
    const Finished usual = run({}, true);
    EXPECT_EQ(usual.status, 0) << usual.err;
    EXPECT_EQ(usual.err, "");
  }
  // A record named by the operator: kept unless --replace is given.
  EXPECT_EQ(run({"-o", "study/p017.txt"}).err, "vesk42: saved study/p017.txt\n");
  const Finished again = run({"-o", "study/p017.txt"});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.out, "") << "asked the questions of a run that could never be saved";
  EXPECT_TRUE(again.err.starts_with("vesk42: study/p017.txt already exists")) << again.err;
  const Finished replaced = run({"--replace", "-o", "study/p017.txt"});
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_EQ(replaced.out, ordinary_dialogue());
  // Numbered records.
  for (const std::string name : {"p018.txt", "p019.txt"}) {
    const Finished numbered = run({"--into", "study"});
    EXPECT_EQ(numbered.status, 0) << numbered.err;
    EXPECT_EQ(numbered.err,
              "vesk42: this record will be study/" + name + "\nvesk42: saved study/" + name + "\n");
    EXPECT_EQ(read_file(share_->folder() / name), record);
  }
  EXPECT_EQ(read_file(share_->folder() / "p017.txt"), record);
  EXPECT_EQ(read_file(share_->folder() / "vesk42result.txt"), record);
  // No probe, claim, lock or new file of any save left behind, through the share or on the
  // server.
  const std::vector<std::string> want{"p017.txt", "p018.txt", "p019.txt", "vesk42result.txt"};
  EXPECT_EQ(in_share(), want);
}

// The Windows program under Wine, on the share as Linux mounts it: through SFTP it saves,
// replaces and numbers as anywhere; through smbnetfs, where Wine can rename no file (it renames
// through a handle it holds open, which the share refuses), it is refused before the first
// question, and leaves nothing on the share.
TEST_P(OnShare, TheWindowsProgramSavesWhereItCanRenameAndIsRefusedBeforeTheFirstQuestionWhereNot) {
  VESK42_ONLY_ON_WINDOWS("Wine on a share that Linux mounts");
  ASSERT_TRUE(serve()) << share_->trouble();
  struct Run {
    std::vector<std::string> args;
    std::string saved;  ///< what a save says; the usual file's says nothing
  };
  const std::vector<Run> runs{{{}, ""},
                              {{}, ""},
                              {{"-o", "study\\p017.txt"}, "vesk42: saved study\\p017.txt\r\n"},
                              {{"--into", "study"},
                               "vesk42: this record will be study\\p018.txt\r\n"
                               "vesk42: saved study\\p018.txt\r\n"}};
  for (const Run& one : runs) {
    std::vector<std::string> command = program_command();
    command.insert(command.end(), one.args.begin(), one.args.end());
    const bool usual = one.args.empty();
    const Finished run = run_to_end(command, usual ? share_->folder() : station().dir,
                                    platform_text(ordinary_input()));
    if (GetParam() == Protocol::sftp) {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, one.saved);
      continue;
    }
    const std::string file = usual                      ? "vesk42result.txt"
                             : one.args.front() == "-o" ? "study\\p017.txt"
                                                        : "study\\p001.txt";
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "") << "asked the questions of a run that could never be saved";
    EXPECT_EQ(run.err, "vesk42: cannot save " + file +
                           ": the folder lets no file be renamed, and a record is put in place "
                           "by a rename\r\n");
    EXPECT_EQ(in_share(), std::vector<std::string>{});
  }
  if (GetParam() == Protocol::sftp) {
    EXPECT_EQ(in_share(), (std::vector<std::string>{"p017.txt", "p018.txt", "vesk42result.txt"}));
    EXPECT_EQ(read_file(share_->folder() / "p018.txt"), platform_text(ordinary_record()));
  }
}

TEST_P(OnShare, AFullShareIsRefusedBeforeTheFirstQuestion) {
  ASSERT_TRUE(serve(1, 512)) << share_->trouble();
  // Filled on the server, to less than a record's room.
  const fs::path study =
      GetParam() == Protocol::smb ? share_->served() : share_->served() / "study";
  const Finished filled = run_to_end(
      {"/bin/sh", "-c", "dd if=/dev/zero of=filler bs=1k 2>/dev/null; truncate -s -1k filler"},
      study);
  ASSERT_TRUE(fs::exists(study / "filler"));
  const auto before = in_share();
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-o", "study/p017.txt"},
                                               std::vector<std::string>{"--into", "study"}}) {
    const Finished refused = run(args);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "") << "asked the questions of a run that could never be saved";
    EXPECT_NE(refused.err.find("No space left on device"), std::string::npos) << refused.err;
    EXPECT_EQ(in_share(), before);
  }
}

TEST_P(OnShare, StationsSavingAtOnceKeepEveryRecord) {
  ASSERT_TRUE(serve()) << share_->trouble();
  // Eight operators give one name at once, one of them --replace, round after round; then
  // eight stations number their records at once; a colleague tables and summarises meanwhile.
  named_bursts({station()}, 8, 20);
  EXPECT_EQ(numbered_bursts({station()}, 8, 20), 180) << "a claim or a hidden file was left";
}

TEST_P(OnShare, TwoComputersSavingThroughMountsOfTheirOwnKeepEveryRecord) {
  // One share mounted twice, each mount with its own caches, as two computers see it: the runs
  // of the two take turns between them.
  ASSERT_TRUE(serve(2)) << share_->trouble();
  named_bursts({station(0), station(1)}, 8, 20);
  EXPECT_EQ(numbered_bursts({station(0), station(1)}, 8, 20), 180)
      << "a claim or a hidden file was left";
}

TEST_P(OnShare, ARecordOpenOnAnotherComputerIsReplacedOnceItIsClosed) {
  // A colleague's table reads the record through a mount of its own while a run saves over it
  // with --replace: SMB renames over no file another computer holds open, and the save waits
  // for it to be closed, some seconds longer than the moment a FUSE close takes.
  ASSERT_TRUE(serve(2)) << share_->trouble();
  write_file(share_->folder(0) / "p017.txt", "earlier");
  ChildProcess reader({"/bin/sh", "-c", "exec 3<\"$0\" && echo open && read -r _",
                       (share_->folder(1) / "p017.txt").string()},
                      scratch_.path());
  ASSERT_TRUE(reader.read_until("open\n")) << reader.err();
  std::vector<std::string> command = program_command();
  command.insert(command.end(), {"--replace", "-o", "study/p017.txt"});
  ChildProcess saving(command, station().dir);
  saving.write(ordinary_input());
  saving.close_input();
  // Once thanked, the respondent's run is saving: the file stays open three seconds more (on a
  // share that renames over it meanwhile, until the run has ended), then the reader ends.
  ASSERT_TRUE(saving.wait_until([&] {
    return saving.out().find("Thank you for completing the VESK-42 V2\n") != std::string::npos;
  })) << saving.err();
  expect_saved_once_let_go(saving, reader);
}

TEST_P(OnShare, AClaimHeldOpenOnAnotherComputerAtItsRenameIsWaitedFor) {
  // Where nothing but an empty claim keeps two saves of one name apart (SMB), another computer
  // may hold that claim open at the moment the save renames its record over it (a colleague's
  // table reading the folder): the share refuses the rename ("File exists") until it is closed,
  // and the save waits for it, as a save given --replace does, instead of losing the record.
  if (GetParam() != Protocol::smb) {
    GTEST_SKIP() << "this share links a record in whole: no claim is made";
  }
  VESK42_REQUIRE(::access(kStrace, X_OK) == 0, "strace");
  ASSERT_TRUE(serve(2)) << share_->trouble();
  const fs::path claim_there = share_->folder(1) / "p017.txt";
  const ScratchDir traces;
  std::vector<std::string> command =
      traced(traces.path() / "trace", {"-e", "inject=renameat:delay_enter=1500000"});
  command.insert(command.end(), {"-o", "study/p017.txt"});
  ChildProcess saving(command, station().dir);
  saving.write(ordinary_input());
  saving.close_input();
  // The claim seen through the other mount: held open there for three seconds.
  ASSERT_TRUE(saving.wait_until([&] {
    std::error_code error;
    return fs::exists(claim_there, error) && fs::file_size(claim_there, error) == 0;
  })) << saving.err();
  ChildProcess reader(
      {"/bin/sh", "-c", "exec 3<\"$0\" && echo open && read -r _", claim_there.string()},
      scratch_.path());
  ASSERT_TRUE(reader.read_until("open\n")) << reader.err();
  expect_saved_once_let_go(saving, reader);
}

TEST_P(OnShare, ASaveKilledAtAnyOfItsCallsLeavesEveryLaterRunSaving) {
  VESK42_REQUIRE(::access(kStrace, X_OK) == 0, "strace");
  ASSERT_TRUE(serve()) << share_->trouble();
  std::cout << expect_every_kill_leaves_later_runs_saving(share_->folder()) << " kill points\n";
}

INSTANTIATE_TEST_SUITE_P(Program, OnShare, ::testing::Values(Protocol::smb, Protocol::sftp),
                         [](const auto& test) { return name_of(test.param); });

}  // namespace
}  // namespace vesk42::testing
