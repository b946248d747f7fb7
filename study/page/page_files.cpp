// The page's lists of files by name: the records set aside and why, the records read twice, and
// every file and name given that held no record, with what the standard error told of it.
#include "study/page/html.hpp"
#include "study/page/page_parts.hpp"

namespace vesk42::page {
namespace {

std::string items(const std::vector<int>& numbers) {
  std::string text;
  for (const int number : numbers) {
    text += (text.empty() ? "Q" : " Q") + html::integer(number);
  }
  return text;
}

/// How much of the page is held before it is handed on.
constexpr std::size_t kHandedOnAt = std::size_t{1} << 16;

/// The file an entry of the summary's lists stands for: a record's by its number in the reading.
std::string file_of(const StudySummary& summary, const SetAside& entry) {
  return summary.files().name(entry.file());
}
std::string file_of(const StudySummary& summary, const ReadTwice& entry) {
  return summary.files().name(entry.file);
}
std::string file_of(const StudySummary& /*summary*/, const NotCounted& entry) {
  return entry.file;
}

/// A table of files with one column more, a row for each of `entries` that `pick` has words for,
/// and "none" for no row.
template <typename Entry, typename Pick>
void list(std::string& page, std::ostream& out, const StudySummary& summary, std::string_view kind,
          const std::string& caption, std::initializer_list<std::string_view> columns,
          const std::vector<Entry>& entries, Pick&& pick) {
  std::vector<std::string> heads{"File"};
  heads.insert(heads.end(), columns.begin(), columns.end());
  html::table(page, kind, caption, heads);
  int listed = 0;
  for (const Entry& entry : entries) {
    const std::vector<std::string> cells = pick(entry);
    if (!cells.empty()) {
      page += "<tr>";
      html::element(page, "td", {}, html::file_name(file_of(summary, entry)));
      for (const std::string& cell : cells) {
        html::element(page, "td", {}, cell);
      }
      page += "</tr>\n";
      ++listed;
      if (page.size() >= kHandedOnAt) {
        out << page;
        page.clear();
      }
    }
  }
  if (listed == 0) {
    page += "<tr>";
    html::element(page, "td", {{"colspan", html::integer(static_cast<std::int64_t>(heads.size()))}},
                  "none");
    page += "</tr>\n";
  }
  html::table_end(page);
}

}  // namespace

void write_files(std::string& page, std::ostream& out, const StudySummary& summary) {
  html::section(page, {{"id", "set-aside"}}, "Records set aside");
  html::line(page, "p", {},
             "Records that ended early, or hold answers outside 0 to 3, are counted apart: never "
             "in the bands, the histograms, alpha or the correlations. A record may be both. A "
             "file that holds a record read already from another file counts once, as that file.");
  const auto named = [](bool any, std::string text) {
    return any ? std::vector<std::string>{std::move(text)} : std::vector<std::string>{};
  };
  list(page, out, summary, "set-aside",
       "Ended early (" + html::integer(summary.ended_early()) + ")", {"Stopped at"},
       summary.set_aside(), [&](const SetAside& record) {
         return named(record.stopped_at().has_value(),
                      "Q" + html::integer(record.stopped_at().value_or(0)));
       });
  list(page, out, summary, "set-aside",
       "With answers outside 0 to 3 (" + html::integer(summary.out_of_range()) + ")", {"Items"},
       summary.set_aside(), [&](const SetAside& record) {
         const std::vector<int> off = record.out_of_range();
         return named(!off.empty(), items(off));
       });
  list(page, out, summary, "read-twice",
       "Read twice, counted once (" +
           html::integer(static_cast<std::int64_t>(summary.read_twice().size())) + ")",
       {"Same record as"}, summary.read_twice(), [&](const ReadTwice& copy) {
         return std::vector<std::string>{html::file_name(summary.files().name(copy.first))};
       });
  page += "</section>\n";

  html::section(page, {{"id", "not-counted"}}, "Files not counted");
  html::line(page, "p", {},
             "Every file and name given that held no record, as the standard error told it: "
             "those that could not be read (the exit status is 1), and those left out as no "
             "fault of the study’s.");
  list(page, out, summary, "not-counted",
       "Files and names with no record (" +
           html::integer(static_cast<std::int64_t>(summary.not_counted().size())) + ")",
       {"What it was", "Why"}, summary.not_counted(), [&](const NotCounted& file) {
         return std::vector<std::string>{file.fault ? "could not be read" : "left out",
                                         html::escaped(file.reason)};
       });
  page += "</section>\n";
}

}  // namespace vesk42::page
