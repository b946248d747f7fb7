// Scratch directories for tests, cleaned up even after a test took away write access.
#include "support/scratch_dir.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

namespace vesk42::testing {

// Gives tests a private directory under the system's temporary folder, reads and writes of whole
// files byte for byte, and an environment variable pointed at such a directory while an object
// lives. Constructors set things up and destructors undo them, so a test just keeps the object in
// scope. The variable belongs to the whole process: a child that inherits the environment must be
// started within that lifetime to see it.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

void write_file(const std::filesystem::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

ScratchDir::ScratchDir() {
  // A fresh name nobody can guess, created exclusively: an existing directory is never taken.
  std::random_device random;
  std::uniform_int_distribution<int> letter('a', 'z');
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "vesk42-test-";
    for (int i = 0; i < 12; ++i) {
      name += static_cast<char>(letter(random));
    }
    path_ = std::filesystem::temp_directory_path() / name;
    // False means the name is already a directory, and the next attempt draws another; other
    // errors throw from here at once.
    if (std::filesystem::create_directory(path_)) {
      std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
      return;
    }
  }
  throw std::runtime_error("no scratch directory could be made");
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  // Each entry gets its access back before the iterator steps on, and only that step opens a
  // subdirectory, so one the test had locked can still be entered and emptied.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> entries_of(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::ranges::sort(names);
  return names;
}

std::vector<std::string> ScratchDir::entries() const {
  return entries_of(path_);
}

namespace {

#ifdef _WIN32
constexpr const char* kRescueVariable = "LOCALAPPDATA";
void set_variable(const char* name, const std::string& value) {
  ::_putenv_s(name, value.c_str());
}
#else
constexpr const char* kRescueVariable = "XDG_STATE_HOME";
void set_variable(const char* name, const std::string& value) {
  ::setenv(name, value.c_str(), 1);
}
#endif

}  // namespace

ScratchRescueFolder::ScratchRescueFolder() {
  // Copied before the variable is set below, since setting it may invalidate the pointer getenv
  // returned.
  if (const char* value = std::getenv(kRescueVariable)) {
    before_ = value;
  }
  set_variable(kRescueVariable, state_.path().string());
}

ScratchRescueFolder::~ScratchRescueFolder() {
  set_variable(kRescueVariable, before_.value_or(""));
}

}  // namespace vesk42::testing
