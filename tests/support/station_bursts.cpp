// The bursts: every run started, each held at its first question until all are, then answered at
// once; the folder tabled and summarised again and again until the last run ends; the numbers,
// the records and the folder checked when the round is over.
#include "support/station_bursts.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <set>

#include "support/child_process.hpp"
#include "support/program_under_test.hpp"
#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {

namespace fs = std::filesystem;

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

/// `shown`, a name the program showed in `station`'s terms, as a path on this machine (a
/// Windows name read here through Wine's drive).
fs::path on_this_machine(const Station& station, std::string shown) {
  std::ranges::replace(shown, '\\', '/');
  return station.dir / shown;
}

std::string in_folder(const Station& station, const std::string& name) {
  return station.folder + (program_is_for_windows() ? "\\" : "/") + name;
}

const Station& station_of(const std::vector<Station>& stations, int run) {
  return stations[static_cast<std::size_t>(run) % stations.size()];
}

/// Each run's respondent, a name of its own in every burst: `kind` tells the bursts apart.
std::string respondent(std::string_view kind, int round, int run) {
  return std::string(kind) + std::to_string(round) + "x" + std::to_string(run);
}

/// Starts `runs` runs with `args`, each held at its first question.
std::vector<std::unique_ptr<ChildProcess>> started(const std::vector<Station>& stations, int runs,
                                                   const std::vector<std::string>& args,
                                                   const std::vector<std::string>& first_args) {
  std::vector<std::unique_ptr<ChildProcess>> all;
  for (int run = 0; run < runs; ++run) {
    std::vector<std::string> command = program_command();
    const std::vector<std::string>& own = run == 0 && !first_args.empty() ? first_args : args;
    command.insert(command.end(), own.begin(), own.end());
    all.push_back(std::make_unique<ChildProcess>(command, station_of(stations, run).dir));
  }
  for (auto& run : all) {
    EXPECT_TRUE(run->waiting_for_input()) << run->err();
  }
  return all;
}

/// Answers every run at once, and tables and summarises the folder from the stations in turn
/// until every run has ended: each reading meets records and saves under way, nothing else.
void answered_while_read(const std::vector<Station>& stations,
                         std::vector<std::unique_ptr<ChildProcess>>& runs, std::string_view kind,
                         int round) {
  const std::string input = ordinary_input();
  for (std::size_t run = 0; run < runs.size(); ++run) {
    runs[run]->write(
        platform_text(with_first_name(input, respondent(kind, round, static_cast<int>(run)))));
    runs[run]->close_input();
  }
  for (int reading = 0;
       !std::ranges::all_of(runs, [](const auto& run) { return run->has_ended(); }); ++reading) {
    const Station& station = station_of(stations, reading);
    std::vector<std::string> command = program_command();
    command.insert(command.end(), {reading % 2 == 0 ? "--table" : "--summary", station.folder});
    const Finished read = run_to_end(command, station.dir);
    // Before the first record lands, the folder holds none yet, which is all it may say but for
    // the saves under way it sees, each under its hidden name, never as a result.
    const std::string err = without_saves_under_way(read.err);
    if (read.status != 0) {
      EXPECT_EQ(err, platform_text("vesk42: " + station.folder +
                                   ": no result file (*.txt) in this folder\n"))
          << command[command.size() - 2];
    } else {
      EXPECT_EQ(err, "") << command[command.size() - 2];
    }
  }
}

int left_in(const Station& station) {
  int left = 0;
  std::vector<std::string> hidden;
  for (const auto& entry : fs::directory_iterator(station.dir / station.folder)) {
    const std::string name = entry.path().filename().string();
    left += entry.is_directory() && !name.starts_with('.') ? 0 : 1;
    if (name.starts_with('.')) {
      hidden.push_back(name);
    }
  }
  EXPECT_EQ(hidden, std::vector<std::string>{}) << "a claim, a lock or a new file was left";
  return left;
}

}  // namespace

int numbered_bursts(const std::vector<Station>& stations, int runs, int rounds) {
  const std::string record = ordinary_record();
  std::set<std::string> every;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<std::unique_ptr<ChildProcess>> all =
        started(stations, runs, {"--into", stations.front().folder}, {});
    // Every one has its number before any is answered: the claims meet, and so do the saves.
    std::vector<std::string> files;
    for (int run = 0; run < runs; ++run) {
      ChildProcess& each = *all[static_cast<std::size_t>(run)];
      EXPECT_TRUE(each.wait_until([&] { return !announced(each.err()).empty(); })) << each.err();
      files.push_back(announced(each.err()));
    }
    // By name: two stations may name one folder two ways.
    std::set<std::string> distinct;
    for (const std::string& file : files) {
      distinct.insert(file.substr(file.find_last_of("/\\") + 1));
    }
    EXPECT_EQ(distinct.size(), files.size()) << "one number given to two runs";
    answered_while_read(stations, all, "Numbered", round);
    for (int run = 0; run < runs; ++run) {
      ChildProcess& each = *all[static_cast<std::size_t>(run)];
      EXPECT_EQ(each.wait(), 0) << each.err();
      const std::string& file = files[static_cast<std::size_t>(run)];
      EXPECT_EQ(each.err(), platform_text(std::string(kTold) + file + "\n") + saved_line(file));
      EXPECT_EQ(read_file(on_this_machine(station_of(stations, run), file)),
                platform_text(with_first_name(record, respondent("Numbered", round, run))))
          << file;
      every.insert(file.substr(file.find_last_of("/\\") + 1));
    }
  }
  EXPECT_EQ(every.size(), static_cast<std::size_t>(runs * rounds)) << "a number given twice";
  return left_in(stations.front());
}

int numbered_bursts(const fs::path& dir, const std::string& folder, int runs, int rounds) {
  return numbered_bursts(std::vector<Station>{{dir, folder}}, runs, rounds);
}

void named_bursts(const std::vector<Station>& stations, int runs, int rounds) {
  const std::string record = ordinary_record();
  const Station& first = stations.front();
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string file = in_folder(first, "p" + std::to_string(1700 + round) + ".txt");
    std::vector<std::unique_ptr<ChildProcess>> all =
        started(stations, runs, {"-o", file}, {"--replace", "-o", file});
    answered_while_read(stations, all, "Named", round);
    std::vector<std::string> whole;  // the records the name may hold now
    int kept = 0;
    for (int run = 0; run < runs; ++run) {
      ChildProcess& each = *all[static_cast<std::size_t>(run)];
      const int status = each.wait();
      const std::string own =
          platform_text(with_first_name(record, respondent("Named", round, run)));
      if (status == 0) {
        EXPECT_EQ(each.err(), saved_line(file));
        whole.push_back(own);
        kept += run == 0 ? 0 : 1;
      } else {
        EXPECT_NE(run, 0) << "the run given --replace could not save: " << each.err();
        EXPECT_EQ(status, 1);
        // Its record is kept on this computer instead, and told.
        EXPECT_EQ(without_rescue(each.err()),
                  platform_text("vesk42: cannot save " + file +
                                ": a file of that name already exists\n"));
        EXPECT_NE(each.err().find("vesk42: the record is kept in "), std::string::npos)
            << each.err();
      }
    }
    // The run given --replace saves whatever it finds; of the others, one at the most, and
    // only where it came first.
    EXPECT_LE(kept, 1) << "runs that keep records replaced one";
    const std::string saved = read_file(on_this_machine(first, file));
    EXPECT_NE(std::ranges::find(whole, saved), whole.end())
        << "not one run's whole record: " << saved.size() << " bytes, starting "
        << saved.substr(0, 30);
  }
}

}  // namespace vesk42::testing
