// Scratch directories and whole-file reads and writes for tests that touch the disk.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vesk42::testing {

/// What an earlier run's result file holds, in tests that must leave it untouched.
inline const std::string kEarlier = "an earlier respondent's result";

std::string read_file(const std::filesystem::path& path);
/// The names of everything in `dir`, sorted.
std::vector<std::string> entries_of(const std::filesystem::path& dir);
void write_file(const std::filesystem::path& path, const std::string& content);

/// A fresh, empty directory that is removed with everything in it at the end of the test.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  /// The names of everything in the directory, sorted.
  std::vector<std::string> entries() const;

 private:
  std::filesystem::path path_;
};

/// For its lifetime, the folder a run started by the test keeps a record in whose save failed
/// (XDG_STATE_HOME on Linux, LOCALAPPDATA on Windows) is a scratch folder of its own; the
/// variable is as it was afterwards.
class ScratchRescueFolder {
 public:
  ScratchRescueFolder();
  ~ScratchRescueFolder();
  ScratchRescueFolder(const ScratchRescueFolder&) = delete;
  ScratchRescueFolder& operator=(const ScratchRescueFolder&) = delete;
  /// The variable's folder.
  const std::filesystem::path& state() const { return state_.path(); }
  /// Where the rescued records are.
  std::filesystem::path rescued() const { return state() / "vesk42" / "rescued"; }

 private:
  ScratchDir state_;
  std::optional<std::string> before_;
};

}  // namespace vesk42::testing
