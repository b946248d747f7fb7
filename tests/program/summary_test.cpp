// --summary as a researcher meets it: the files --table reads, told the same way, and one page
// that is the same on every system for the same records.
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

#include "support/child_process.hpp"
#include "support/program_under_test.hpp"
#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {

namespace fs = std::filesystem;

Finished run(const std::vector<std::string>& program, const std::vector<std::string>& args,
             const fs::path& dir) {
  std::vector<std::string> command = program;
  command.insert(command.end(), args.begin(), args.end());
  return run_to_end(command, dir, {});
}

/// `text` with every CR LF made a line feed.
std::string with_line_feeds(std::string text) {
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) {
    text.erase(at, 1);
  }
  return text;
}

/// The stored records of every kind, copied into `dir`; their names, in name order.
std::vector<std::string> stored_records_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(VESK42_STORED_RECORDS)) {
    if (entry.path().extension() == ".txt") {
      fs::copy_file(entry.path(), dir / entry.path().filename());
      names.push_back(entry.path().filename().string());
    }
  }
  std::ranges::sort(names);
  return names;
}

TEST(Summary, ReadsTheFilesTheTableReadsAndTellsTheSame) {
  ScratchDir dir;
  fs::create_directory(dir.path() / "study");
  stored_records_in(dir.path() / "study");
  write_file(dir.path() / "study" / "notes.txt", "minutes of the meeting\n");
  write_file(dir.path() / "study" / "notes.doc", "minutes");
  const Finished table = run(program_command(), {"--table", "study", "missing.txt"}, dir.path());
  const Finished summary =
      run(program_command(), {"--summary", "study", "missing.txt"}, dir.path());
  EXPECT_EQ(summary.status, 1);
  EXPECT_EQ(summary.status, table.status);
  EXPECT_EQ(summary.err, table.err);
  EXPECT_TRUE(with_line_feeds(summary.out).starts_with("<!DOCTYPE html>\n"));
  EXPECT_TRUE(with_line_feeds(summary.out).ends_with("</html>\n"));
  EXPECT_NE(summary.out.find("<tr><th scope='row'>Records read</th><td class='number'>11</td>"),
            std::string::npos);
  // What stderr names as unread is on the page too, by the same name.
  const std::string sep = program_is_for_windows() ? "\\" : "/";
  for (const std::string& unread : {"study" + sep + "notes.txt", std::string("missing.txt")}) {
    EXPECT_NE(summary.out.find("<tr><td><span class='file'>" + unread + "</span></td>"),
              std::string::npos)
        << unread;
  }
}

TEST(Summary, IsTheSamePageOnEverySystem) {
  // Under Wine, the Windows program's page against the Linux program's, for the same records
  // named the same way: the same bytes but for the line ends.
  ScratchDir dir;
  std::vector<std::string> args{"--summary"};
  for (const std::string& name : stored_records_in(dir.path())) {
    args.push_back(name);
  }
  const Finished here = run(program_command(), args, dir.path());
  const Finished on_linux = run({VESK42_BUILT_PROGRAM}, args, dir.path());
  EXPECT_EQ(here.status, 0) << here.err;
  EXPECT_EQ(on_linux.status, 0) << on_linux.err;
  EXPECT_EQ(with_line_feeds(here.out), on_linux.out);
  EXPECT_EQ(here.out, platform_text(on_linux.out));
}

}  // namespace
}  // namespace vesk42::testing
