// Stations that start their runs at the same moment, round after round, while a colleague
// tables and summarises the study's folder: numbered runs (--into) each with a number and a whole
// record of its own, and runs given one name (-o) of which one keeps it; the table and the
// summary never meet a claim, a lock, a hidden file or half a record as a result.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vesk42::testing {

/// Where a station runs the program from, and the study's folder as it names it from there: two
/// stations may see one folder through two mounts.
struct Station {
  std::filesystem::path dir;
  std::string folder;
};

/// Runs `rounds` rounds of `runs` numbered runs started together, taken by the stations in turn,
/// each answered as a respondent of its own, and checks each round as it ends; returns how many
/// entries the folder holds afterwards that are not folders (its records, and whatever else
/// was left), as the first station sees it.
int numbered_bursts(const std::vector<Station>& stations, int runs, int rounds);

/// The same for stations of one: the program run from `dir`, the folder named `folder`.
int numbered_bursts(const std::filesystem::path& dir, const std::string& folder, int runs,
                    int rounds);

/// Runs `rounds` rounds of `runs` runs started together that save to one name in the folder (-o),
/// the first given --replace, the others keeping what they find: each round the name holds one
/// run's whole record, no run that keeps records replaced one, and every other run says it could
/// not save. Each round's name is a new one (p1700.txt, p1701.txt, ...): a name removed through
/// one mount and saved again through another makes smbnetfs's own rename wait for ever.
void named_bursts(const std::vector<Station>& stations, int runs, int rounds);

}  // namespace vesk42::testing
