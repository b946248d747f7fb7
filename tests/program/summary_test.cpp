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

/// `told` without its notes of records read twice, which only the summary tells.
std::string without_copies(const std::string& told) {
  std::string kept;
  for (std::size_t at = 0; at < told.size();) {
    const std::size_t end = std::min(told.find('\n', at), told.size() - 1) + 1;
    const std::string line = told.substr(at, end - at);
    if (line.find(": same record as ") == std::string::npos) {
      kept += line;
    }
    at = end;
  }
  return kept;
}

TEST(Summary, ReadsTheFilesTheTableReadsAndTellsTheSame) {
  ScratchDir dir;
  fs::create_directory(dir.path() / "study");
  stored_records_in(dir.path() / "study");
  write_file(dir.path() / "study" / "notes.txt", "minutes of the meeting\n");
  write_file(dir.path() / "study" / "notes.doc", "minutes");
  fs::create_directory(dir.path() / "empty");
  const std::vector<std::string> given{"study", "missing.txt", "empty"};
  std::vector<std::string> args{"--table"};
  args.insert(args.end(), given.begin(), given.end());
  const Finished table = run(program_command(), args, dir.path());
  args.front() = "--summary";
  const Finished summary = run(program_command(), args, dir.path());
  EXPECT_EQ(summary.status, 1);
  EXPECT_EQ(summary.status, table.status);
  // The same lines but for one note of each record read twice (a copy with CR LF line ends, one
  // with a byte order mark, an abandoned one with CR LF), which the table keeps as rows.
  EXPECT_EQ(without_copies(summary.err), table.err);
  const std::string sep = program_is_for_windows() ? "\\" : "/";
  for (const std::string_view copy :
       {"complete_bom.txt", "complete_crlf.txt", "input_ended_crlf.txt"}) {
    EXPECT_NE(summary.err.find("study" + sep + std::string(copy) + ": same record as study" + sep),
              std::string::npos)
        << copy;
  }
  EXPECT_TRUE(with_line_feeds(summary.out).starts_with("<!DOCTYPE html>\n"));
  EXPECT_TRUE(with_line_feeds(summary.out).ends_with("</html>\n"));
  EXPECT_NE(summary.out.find("<p class='read'>Read: <span class='file'>study</span>, <span "
                             "class='file'>missing.txt</span>, <span class='file'>empty</span>."),
            std::string::npos);
  // Eight records, three read twice, and the four files and names that stderr tells of: the files
  // that could not be read, the folder with no result, the file not named *.txt.
  EXPECT_NE(summary.out.find("<tr><th scope='row'>In all</th><td class='number'>15</td>"),
            std::string::npos);
  for (const std::string& unread : {"study" + sep + "notes.txt", std::string("missing.txt"),
                                    std::string("empty"), "study" + sep + "notes.doc"}) {
    EXPECT_NE(summary.out.find("<tr><td><span class='file'>" + unread + "</span></td>"),
              std::string::npos)
        << unread;
  }
  // The exports read the study as the table does, and tell the same: the syntax file's first
  // reading, which measures its columns, tells nothing.
  for (const std::string_view format : {"--export=r", "--export=spss"}) {
    args.front() = format;
    const Finished exported = run(program_command(), args, dir.path());
    EXPECT_EQ(exported.status, table.status) << format;
    EXPECT_EQ(exported.err, table.err) << format;
  }
}

TEST(Summary, IsTheSamePageOnEverySystem) {
  // Under Wine, the Windows program's page against the Linux program's, for the same records
  // named the same way: the same bytes but for the line ends, every figure worked out alike
  // (alpha, its interval, the items, the correlations) by each system's arithmetic.
  ScratchDir dir;
  std::vector<std::string> args{"--summary"};
  for (const std::string& name : stored_records_in(dir.path())) {
    args.push_back(name);
  }
  for (int run = 0; run < 30; ++run) {
    std::string typed = "Resp" + std::to_string(run) + " Quill 14/12/2026\n";
    for (int item = 1; item <= 42; ++item) {
      typed += std::to_string((run * 7 + item * (run % 5 + 1) + item / 3) % 4) + "\n";
    }
    const std::string name = "run" + std::to_string(run) + ".txt";
    ASSERT_EQ(run_to_end({VESK42_BUILT_PROGRAM, "-o", name}, dir.path(), typed + "\n\n").status, 0);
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
