// Where a kill can meet a save: each system call a run makes from the moment its report is on
// the screen until its exit prompt, found from a traced run, and a run killed at one of them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vesk42::testing {

/// One system call of a run: its name, and which call of that name it is (from 1).
struct KillPoint {
  std::string call;
  int occurrence;
};

/// The calls that an ordinary run of the program with `args`, in `dir`, makes between its thanks
/// and its exit prompt: its save. The run itself saves as any run does.
std::vector<KillPoint> save_kill_points(const std::vector<std::string>& args,
                                        const std::filesystem::path& dir);

/// An ordinary run of the program with `args`, in `dir`, killed (SIGKILL) at `point`; whether it
/// was killed there.
bool run_killed_at(const KillPoint& point, const std::vector<std::string>& args,
                   const std::filesystem::path& dir);

/// Kills a save at each of its calls in the folder `dir` (the run given --replace -o p017.txt
/// over an earlier record), and after each kill runs three more there (the same name once more,
/// then two numbered records), which must all save; the record is always the earlier one or a
/// whole new one, and a table of the folder afterwards tells every leftover and nothing else.
/// Returns how many kill points there were.
int expect_every_kill_leaves_later_runs_saving(const std::filesystem::path& dir);

}  // namespace vesk42::testing
