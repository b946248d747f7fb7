// Stations that start a numbered run (--into) at the same moment, round after round, while a
// colleague tables the folder: every run its own number and its own whole record, and the table
// never meets a claim, a hidden file or half a record as a result.
#pragma once

#include <filesystem>
#include <string>

namespace vesk42::testing {

/// Runs `rounds` rounds of `runs` numbered runs started together from `dir` into its folder
/// `folder` (as the program is given it), each answered as a respondent of its own, and
/// checks each round as it ends; returns how many entries the folder holds afterwards that are
/// not folders: its records, and whatever else was left.
int numbered_bursts(const std::filesystem::path& dir, const std::string& folder, int runs,
                    int rounds);

}  // namespace vesk42::testing
