// Kill points from strace's trace of a whole run, and runs killed at them by strace's injection.
#include "support/kill_points.hpp"

#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

#include "support/child_process.hpp"
#include "support/program_under_test.hpp"
#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {

// Traces one whole run under strace, lists the system calls of its save as kill points, then
// repeats the run once per point with SIGKILL injected there. After each kill the record must be
// wholly the earlier or the new one, and later runs must still replace, number and tabulate. A
// point is a call's name and its count, so it fits a later run only if that run makes the same
// calls: arguments, input and starting folder are kept the same.
std::vector<std::string> with_args(const std::vector<std::string>& args) {
  std::vector<std::string> program = program_command();
  program.insert(program.end(), args.begin(), args.end());
  return program;
}

}  // namespace

std::vector<KillPoint> save_kill_points(const std::vector<std::string>& args,
                                        const std::filesystem::path& dir) {
  // The trace gets a scratch folder of its own, so it adds no file to the folder under test.
  const ScratchDir traces;
  const std::filesystem::path trace = traces.path() / "trace";
  run_to_end(traced(trace, {"-s", "64"}, with_args(args)), dir, ordinary_input());
  std::vector<KillPoint> points;
  std::map<std::string, int> seen;
  bool saving = false;
  std::istringstream calls(read_file(trace));
  for (std::string line; std::getline(calls, line);) {
    const std::size_t paren = line.find('(');
    if (paren == std::string::npos || paren == 0) {
      continue;
    }
    const std::string call = line.substr(0, paren);
    // Counted from the start of the run, before the save begins, because strace's "when" counts
    // that way: after three earlier writes, the save's first write is number 4.
    const int occurrence = ++seen[call];
    if (!saving) {
      // The thanks end the report: the save follows.
      saving = call == "write" && line.find("Thank you for completing") != std::string::npos;
      continue;
    }
    // The closing prompt means the save is over, so its write is no kill point.
    if (call == "write" && line.find("Please press ENTER") != std::string::npos) {
      break;
    }
    points.push_back({call, occurrence});
  }
  return points;
}

bool run_killed_at(const KillPoint& point, const std::vector<std::string>& args,
                   const std::filesystem::path& dir) {
  const ScratchDir traces;
  const std::vector<std::string> command = traced(
      traces.path() / "trace",
      {"-e", "inject=" + point.call + ":signal=SIGKILL:when=" + std::to_string(point.occurrence)},
      with_args(args));
  ChildProcess killed(command, dir);
  killed.write(ordinary_input());
  killed.close_input();
  // The status is -1 for a time-out as well as a signal, so the signal itself is checked; a run
  // that never reaches the point gives false.
  killed.wait();
  // strace ends as its tracee did, by the same signal.
  return killed.ended_by() == SIGKILL;
}

int expect_every_kill_leaves_later_runs_saving(const std::filesystem::path& dir) {
  const std::vector<std::string> replacing{"--replace", "-o", "p017.txt"};
  const auto afresh = [&] {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      std::filesystem::remove_all(entry.path());
    }
    write_file(dir / "p017.txt", kEarlier);
  };
  afresh();
  const std::vector<KillPoint> points = save_kill_points(replacing, dir);
  // With no points the loop below would pass without testing anything.
  EXPECT_FALSE(points.empty());
  for (const KillPoint& point : points) {
    SCOPED_TRACE("killed at " + point.call + " #" + std::to_string(point.occurrence));
    afresh();
    EXPECT_TRUE(run_killed_at(point, replacing, dir));
    const std::string left = read_file(dir / "p017.txt");
    EXPECT_TRUE(left == kEarlier || left == ordinary_record()) << left.substr(0, 60);
    const Finished again = run_to_end(with_args(replacing), dir, ordinary_input());
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err, "vesk42: saved p017.txt\n");
    EXPECT_EQ(read_file(dir / "p017.txt"), ordinary_record());
    // Each run takes the number after the last one saved, whatever the killed run left behind.
    for (const std::string number : {"p018.txt", "p019.txt"}) {
      const Finished numbered = run_to_end(with_args({"--into", "."}), dir, ordinary_input());
      EXPECT_EQ(numbered.status, 0) << numbered.err;
      EXPECT_EQ(numbered.err,
                "vesk42: this record will be ./" + number + "\nvesk42: saved ./" + number + "\n");
    }
    const Finished table = run_to_end(with_args({"--table", "."}), dir, "");
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(without_saves_under_way(table.err), "") << "a leftover not told as one";
    EXPECT_EQ(files_tabled(table.out),
              (std::vector<std::string>{"./p017.txt", "./p018.txt", "./p019.txt"}));
  }
  return static_cast<int>(points.size());
}

}  // namespace vesk42::testing
