// A study on a file server as Windows names it: \\server\share\study and
// \\?\UNC\server\share\study, given to -o, --into, --table and --summary, under Wine, whose UNC
// names lead to a share mounted on this machine (SFTP through sshfs: Wine renames a file it holds
// open, which smbnetfs refuses). The names are shown as typed, and long names and names in other
// scripts are kept.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "support/child_process.hpp"
#include "support/network_share.hpp"
#include "support/program_under_test.hpp"
#include "support/requirements.hpp"
#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kServer = "vesksrv";

class WindowsShareNames : public ::testing::Test {
 protected:
  void SetUp() override {
    VESK42_ONLY_ON_WINDOWS("UNC names are Windows'; the share's own tests run on Linux");
    const std::string missing = missing_for(Protocol::sftp);
    VESK42_REQUIRE(missing.empty(), missing);
    const char* prefix = std::getenv("WINEPREFIX");
    ASSERT_NE(prefix, nullptr) << "the Windows tests run in a Wine prefix of their own";
    share_ = std::make_unique<NetworkShare>(Protocol::sftp, scratch_.path() / "server");
    ASSERT_EQ(share_->trouble(), "");
    // Wine leads \\server\share to the folder its prefix names for them.
    link_ = fs::path(prefix) / "dosdevices" / "unc" / kServer / NetworkShare::kShare;
    fs::create_directories(link_.parent_path());
    fs::remove(link_);
    fs::create_directory_symlink(share_->folder(), link_);
  }

  void TearDown() override {
    if (!link_.empty()) {
      fs::remove(link_);
    }
  }

  Finished run(const std::vector<std::string>& args, const std::string& input = {}) const {
    std::vector<std::string> command = program_command();
    command.insert(command.end(), args.begin(), args.end());
    return run_to_end(command, scratch_.path(), input);
  }

  ScratchDir scratch_;
  std::unique_ptr<NetworkShare> share_;
  fs::path link_;
};

const std::string kStudy = std::string(R"(\\)") + kServer + R"(\study)";
const std::string kLongStudy = std::string(R"(\\?\UNC\)") + kServer + R"(\study)";

TEST_F(WindowsShareNames, EveryWayOfNamingTheShareSavesNumbersAndReadsTheStudy) {
  const std::string input = platform_text(ordinary_input());
  // Named by the operator, through either form of the name, and numbered.
  const std::string named = kStudy + R"(\p001.txt)";
  const Finished saved = run({"-o", named}, input);
  EXPECT_EQ(saved.status, 0) << saved.err;
  EXPECT_EQ(saved.err, saved_line(named));
  const Finished numbered = run({"--into", kLongStudy}, input);
  EXPECT_EQ(numbered.status, 0) << numbered.err;
  EXPECT_EQ(numbered.err,
            platform_text("vesk42: this record will be " + kLongStudy + R"(\p002.txt)" + "\n") +
                saved_line(kLongStudy + R"(\p002.txt)"));
  // A long name and names in other scripts, kept as typed.
  const std::string polish = kStudy + "\\\xC5\x81ukasz-\xE6\x9D\xB1\xE4\xBA\xAC.txt";
  const std::string long_name = kLongStudy + "\\" + std::string(200, 'n') + ".txt";
  for (const std::string& file : {polish, long_name}) {
    const Finished kept = run({"-o", file}, input);
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(kept.err, saved_line(file));
  }
  EXPECT_TRUE(fs::exists(share_->folder() / "\xC5\x81ukasz-\xE6\x9D\xB1\xE4\xBA\xAC.txt"));
  EXPECT_TRUE(fs::exists(share_->folder() / (std::string(200, 'n') + ".txt")));
  EXPECT_EQ(read_file(share_->folder() / "p002.txt"), platform_text(ordinary_record()));

  // The table and the summary read the study by either name, and name each file as typed.
  for (const std::string& folder : {kStudy, kLongStudy}) {
    SCOPED_TRACE(folder);
    const Finished table = run({"--table", folder});
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(table.err, "");
    const std::vector<std::string> want{folder + "\\" + std::string(200, 'n') + ".txt",
                                        folder + R"(\p001.txt)", folder + R"(\p002.txt)",
                                        folder + "\\\xC5\x81ukasz-\xE6\x9D\xB1\xE4\xBA\xAC.txt"};
    std::vector<std::string> tabled = files_tabled(table.out);
    std::ranges::sort(tabled);
    std::vector<std::string> sorted = want;
    std::ranges::sort(sorted);
    EXPECT_EQ(tabled, sorted);
    const Finished summary = run({"--summary", folder});
    EXPECT_EQ(summary.status, 0) << summary.err;
    EXPECT_NE(summary.out.find("<p class='read'>Read: <span class='file'>" + folder + "</span>."),
              std::string::npos);
    // Four files, one record: the same answers and names in each, read once.
    EXPECT_NE(summary.out.find("<th scope='row'>Complete records</th><td class='number'>1</td>"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace vesk42::testing
