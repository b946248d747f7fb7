// The bursts of numbered runs: started, each held at its first question until all are, then
// answered at once; their numbers, their records and the folder checked when the round is over.
#include "support/numbered_burst.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

#include "support/child_process.hpp"
#include "support/program_under_test.hpp"
#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {

constexpr std::string_view kTold = "vesk42: this record will be ";

/// The file a run said its record will be, as shown.
std::string announced(const std::string& err) {
  const std::size_t at = err.find(kTold);
  if (at == std::string::npos) {
    return {};
  }
  const std::size_t start = at + kTold.size();
  return err.substr(start, err.find_first_of("\r\n", start) - start);
}

}  // namespace

int numbered_bursts(const std::filesystem::path& dir, const std::string& folder, int runs,
                    int rounds) {
  const std::string input = ordinary_input();
  const std::string record = ordinary_record();
  std::set<std::string> every;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<std::unique_ptr<ChildProcess>> started;
    for (int run = 0; run < runs; ++run) {
      std::vector<std::string> command = program_command();
      command.insert(command.end(), {"--into", folder});
      started.push_back(std::make_unique<ChildProcess>(command, dir));
    }
    // Every one has its number before any is answered: the claims meet, and so do the saves.
    std::vector<std::string> files;
    for (auto& run : started) {
      EXPECT_TRUE(run->waiting_for_input()) << run->err();
      EXPECT_TRUE(run->wait_until([&] { return !announced(run->err()).empty(); })) << run->err();
      files.push_back(announced(run->err()));
    }
    const std::set<std::string> distinct(files.begin(), files.end());
    EXPECT_EQ(distinct.size(), files.size()) << "one number given to two runs";
    for (int run = 0; run < runs; ++run) {
      const std::string name = "Station" + std::to_string(round) + "x" + std::to_string(run);
      started[static_cast<std::size_t>(run)]->write(platform_text(with_first_name(input, name)));
      started[static_cast<std::size_t>(run)]->close_input();
    }
    // The table is made again and again while the runs save, until every run has ended.
    while (!std::ranges::all_of(started, [](const auto& run) { return run->has_ended(); })) {
      std::vector<std::string> table = program_command();
      table.insert(table.end(), {"--table", folder});
      const Finished tabled = run_to_end(table, dir);
      // Before the first record lands, the folder holds none yet, which is all it may say but for
      // the saves under way it sees, each under its hidden name, never as a result.
      const std::string err = without_saves_under_way(tabled.err);
      if (tabled.status != 0) {
        EXPECT_EQ(err, platform_text("vesk42: " + folder + ": no result file (*.txt) in this "
                                     "folder\n"));
      } else {
        EXPECT_EQ(err, "") << tabled.err;
      }
    }
    for (int run = 0; run < runs; ++run) {
      ChildProcess& each = *started[static_cast<std::size_t>(run)];
      EXPECT_EQ(each.wait(), 0) << each.err();
      const std::string file = files[static_cast<std::size_t>(run)];
      EXPECT_EQ(each.err(), platform_text(std::string(kTold) + file + "\n") + saved_line(file));
      const std::string name = "Station" + std::to_string(round) + "x" + std::to_string(run);
      std::string on_this_machine = file;  // a Windows name, read here through Wine's drive
      std::ranges::replace(on_this_machine, '\\', '/');
      EXPECT_EQ(read_file(dir / on_this_machine), platform_text(with_first_name(record, name)))
          << file;
      every.insert(file);
    }
  }
  EXPECT_EQ(every.size(), static_cast<std::size_t>(runs * rounds)) << "a number given twice";
  int left = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir / folder)) {
    left += entry.is_directory() && !entry.path().filename().string().starts_with('.') ? 0 : 1;
  }
  return left;
}

}  // namespace vesk42::testing
