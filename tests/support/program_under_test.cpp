// Locates the program under test and the line ends of its platform.
#include "support/program_under_test.hpp"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {

// Builds the commands that start the program under test, and the texts its output is compared
// with. The environment is read anew at each call, and a variable that is not set counts as empty.
// Commands are lists of arguments, extended by putting a launcher, setpriv, strace or a shell in
// front. Recorded texts have plain line feeds, and platform_text turns them into what the
// program's platform writes. A folder for rescued records is set up around the whole test run.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

/// Where every run of the program keeps a record whose save failed: a scratch folder of the test
/// program's own, never the user's state folder.
class RescueFolderInScratch : public ::testing::Environment {
 public:
  // Made when the tests start rather than while the program's static objects are built, and
  // removed before they are torn down.
  void SetUp() override { state_ = std::make_unique<ScratchRescueFolder>(); }
  void TearDown() override { state_.reset(); }

 private:
  std::unique_ptr<ScratchRescueFolder> state_;
};

// Registration has to come before RUN_ALL_TESTS, which a static object's initializer ensures.
// GoogleTest owns the environment and deletes it, so nothing here may.
[[maybe_unused]] ::testing::Environment* const kRescueFolder =
    ::testing::AddGlobalTestEnvironment(new RescueFolderInScratch);

}  // namespace

std::vector<std::string> program_command() {
  std::string program = environment("VESK42_PROGRAM");
  if (program.empty()) {
    program = VESK42_BUILT_PROGRAM;
  }
  const std::string launcher = environment("VESK42_LAUNCHER");
  // An empty launcher must not reach the list, where it would be taken for the program to start.
  if (launcher.empty()) {
    return {program};
  }
  return {launcher, program};
}

std::vector<std::string> program_as_nobody(const std::filesystem::path& reachable,
                                           std::optional<unsigned> group) {
  // The built program may lie where that user cannot go, hence the copy; a second call with the
  // same folder uses the copy already there.
  const std::filesystem::path copy = reachable / "vesk42";
  std::filesystem::copy_file(program_command().front(), copy,
                             std::filesystem::copy_options::skip_existing);
  // setpriv wants to be told what becomes of the supplementary groups when it changes the group,
  // so one of the two options is given in either case.
  return {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
          group ? "--groups=" + std::to_string(*group) : "--clear-groups", copy.string()};
}

bool program_is_for_windows() {
  return environment("VESK42_PLATFORM") == "windows";
}

std::string without_rescue(const std::string& err) {
  std::string kept;
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);) {
    // Windows' text mode ends the line in CR LF.
    const std::string_view text =
        line.ends_with('\r') ? std::string_view(line).substr(0, line.size() - 1) : line;
    // The second message has the folder's name in its middle, so it is known by its start and its
    // end together.
    const bool rescue = text.starts_with("vesk42: the record is kept in ") ||
                        (text.starts_with("vesk42: the record could not be kept in ") &&
                         text.ends_with(": it is lost"));
    if (!rescue) {
      kept += line + "\n";
    }
  }
  // The loop ends every kept line in a line feed; where the text had none at its end, the added
  // one is taken off again, so "a" stays "a".
  if (!err.empty() && err.back() != '\n' && !kept.empty()) {
    kept.pop_back();
  }
  return kept;
}

// The first CR LF ends the header and is skipped; each later one closes a row. A header followed
// by rows "a.txt,1" and "b.txt,2" gives a.txt and b.txt, and text after the last CR LF is not
// counted.
std::vector<std::string> files_tabled(const std::string& out) {
  std::vector<std::string> files;
  for (std::size_t at = out.find("\r\n"); at != std::string::npos;) {
    const std::size_t start = at + 2;
    at = out.find("\r\n", start);
    if (at != std::string::npos) {
      files.push_back(out.substr(start, out.find(',', start) - start));
    }
  }
  return files;
}

// The text must come with bare line feeds: one that already had CR LF would get a second carriage
// return.
std::string platform_text(std::string_view text) {
  if (!program_is_for_windows()) {
    return std::string(text);
  }
  std::string converted;
  converted.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    if (c == '\n') {
      converted += '\r';
    }
    converted += c;
  }
  return converted;
}

std::string saved_line(std::string_view shown) {
  return platform_text("vesk42: saved " + std::string(shown) + "\n");
}

std::string without_saves_under_way(const std::string& err) {
  std::string kept;
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);) {
    // A save's file, its probe, its lock, and the claim of a run interviewing meanwhile.
    if (line.find("under way, or one that never finished") == std::string::npos &&
        line.find("saved no record (interrupted, or still under way)") == std::string::npos) {
      kept += line + "\n";
    }
  }
  return kept;
}

// Only the first line changes, and each space in it becomes a line end, so "Ann Lee" is typed as
// two lines.
std::string with_a_word_per_line(const std::string& input) {
  const std::size_t end = input.find('\n');
  std::string first = input.substr(0, end);
  for (char& c : first) {
    c = c == ' ' ? '\n' : c;
  }
  return end == std::string::npos ? first : first + input.substr(end);
}

std::string ordinary_input() {
  return read_file(kOrdinary / "input");
}

std::string ordinary_dialogue() {
  return read_file(kOrdinary / "stdout");
}

std::string ordinary_record() {
  return read_file(kOrdinary / "vesk42result.txt");
}

// The old name is the text's first word, which must not be empty, or the search would never move
// on. The search runs over the old text and resumes after each match, so a new name that contains
// the old one is not replaced again.
std::string with_first_name(const std::string& text, const std::string& name) {
  const std::string old = text.substr(0, text.find_first_of(" \t\n"));
  std::string named;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(old, from)) != std::string::npos; from = at + old.size()) {
    named += text.substr(from, at - from) + name;
  }
  return named + text.substr(from);
}

Finished shell_run(const std::filesystem::path& dir, const std::string& line,
                   const std::vector<std::string>& program) {
  // The last "sh" becomes $0, so that "$@" in the line is exactly the program and its arguments.
  std::vector<std::string> command{"/bin/sh", "-c", line, "sh"};
  command.insert(command.end(), program.begin(), program.end());
  return run_to_end(command, dir, ordinary_input());
}

std::vector<std::string> traced(const std::filesystem::path& trace,
                                const std::vector<std::string>& options,
                                const std::vector<std::string>& program) {
  // The trace goes to a file of its own, which leaves the program's standard error as it would be
  // without strace.
  std::vector<std::string> command{kStrace, "-qq", "-o", trace.string()};
  command.insert(command.end(), options.begin(), options.end());
  command.insert(command.end(), program.begin(), program.end());
  return command;
}

}  // namespace vesk42::testing
