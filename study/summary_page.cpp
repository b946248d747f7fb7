// The summary page: every figure drawn as inline SVG and said again in a table, in plain HTML
// with a policy that lets the page fetch nothing.
#include "study/summary_page.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "diagnostics/shown_name.hpp"
#include "text/ascii.hpp"
#include "text/decimal.hpp"
#include "text/utc_time.hpp"

namespace vesk42 {
namespace {

// Colours that readers with red-green colour blindness tell apart (Okabe and Ito); every bar
// carries its band's name as well.
constexpr std::array<std::string_view, kBandCount> kBandColours{"#009E73", "#56B4E9", "#E69F00",
                                                                "#D55E00", "#CC79A7"};

/// The drawing's geometry, in pixels, in one place.
namespace geometry {
/// The band bars: the room for a band's name left of its bar, a bar holding every complete
/// record, the room right of it for its count, and each bar's row, height and text baseline.
constexpr int kBandNameRoom = 140;
constexpr int kBarRoom = 400;
constexpr int kCountRoom = 120;
// A row is taller than its bar, which leaves 6 pixels between one bar and the next.
constexpr int kBarRow = 26;
constexpr int kBarHeight = 20;
constexpr int kBarTop = 2;
// Measured from the top of the row, like kBarTop: the bar spans 2 to 22, so text at 17 sits within
// its height.
constexpr int kBarBaseline = 17;
constexpr int kCountGap = 4;  ///< between a bar's end and its count
/// A histogram: the room left of its columns and above them (for the band limits' names, on two
/// heights), one score's column and the gap between two, the tallest column, and the room right
/// and below (the score axis).
constexpr int kHistogramLeft = 30;
// This room has to hold the higher of the two name heights: its baseline is at 36 - 8 - 14 = 14,
// just enough for the 12-pixel text set in kStyle. A larger lift or font needs more room here.
constexpr int kHistogramTop = 36;
// The column's full slot, gap included: the bar drawn in it is kColumnWidth - kColumnGap = 10
// pixels wide.
constexpr int kColumnWidth = 12;
constexpr int kColumnGap = 2;
constexpr int kHistogramHeight = 160;
constexpr int kHistogramRight = 10;
constexpr int kHistogramBelow = 30;
constexpr int kAxisLabelDrop = 16;   ///< a score's label under the axis
constexpr int kScoreLabelStep = 6;   ///< every sixth score labelled
constexpr int kLimitOverhang = 4;    ///< a limit's line above the columns
constexpr int kLimitLabelRise = 8;   ///< a limit's name above its line
constexpr int kLimitLabelLift = 14;  ///< neighbouring limits' names on two heights
}  // namespace geometry

// The class names here must match those the functions below write. The histogram rule names
// `table` because the drawing carries the same class. The print rules keep a figure, a table row
// or the glance table from being split across two pages.
constexpr std::string_view kStyle = R"(
body { font-family: system-ui, sans-serif; color: #111; background: #fff; margin: 2em auto;
       max-width: 52em; padding: 0 1em; line-height: 1.4; }
h1 { font-size: 1.6em; } h2 { margin-top: 2em; border-bottom: 1px solid #999; }
table { border-collapse: collapse; margin: 0.8em 0; }
th, td { border: 1px solid #bbb; padding: 0.2em 0.6em; text-align: left; }
td.number { text-align: right; font-variant-numeric: tabular-nums; }
caption { text-align: left; font-weight: bold; padding-bottom: 0.3em; }
figure { margin: 0.8em 0; }
svg text { font-size: 12px; fill: #111; }
.limit { stroke: #333; stroke-dasharray: 4 3; }
table.histogram { font-size: 0.85em; }
.file { white-space: pre-wrap; }
@media print {
  body { margin: 0; max-width: none; }
  h2, h3 { break-after: avoid; }
  figure, tr, table.glance, section > p { break-inside: avoid; }
}
)";

// std::to_chars ignores the locale, so the decimal mark is a point, as SVG attributes need; a
// comma there would break the drawings.
std::string fixed(double value, int decimals) {
  std::array<char, 64> digits{};
  auto* const end = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                  std::chars_format::fixed, decimals)
                        .ptr;
  std::string text(digits.data(), end);
  // At two decimals -0.004 comes out as "-0.00" and loses its sign, while "-0.01" keeps it because
  // the search finds the 1.
  if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos) {
    text.erase(0, 1);  // no "-0.00" for a value that rounds to nothing
  }
  return text;
}

std::string count(std::int64_t value) {
  std::string text;
  append_decimal(text, value);
  return text;
}

// Each share is rounded by itself, so a column need not add up to 100: three bands with one record
// each of three show 33.3 % apiece. With no complete record there is no share to give, and a dash
// stands in for the division by zero.
std::string percent_of(std::int64_t part, std::int64_t whole) {
  return whole == 0
             ? "–"
             : fixed(100.0 * static_cast<double>(part) / static_cast<double>(whole), 1) + " %";
}

// Empty when no counted record had a known time of saving.
std::string when(std::optional<std::int64_t> seconds) {
  std::string text;
  if (seconds) {
    append_utc_time(text, *seconds);
  } else {
    text = "–";
  }
  return text;
}

/// A file's name on the page as a diagnostic line shows it, so that two names never look alike:
/// a control character, a byte that is not UTF-8 or a direction mark is written as an escape,
/// and the spaces are kept as they are.
std::string file_name(std::string_view name) {
  // The order matters: shown_name() works on the raw name, and its result is then escaped as text.
  // The other way round, it would be handed the entities instead of the name's own characters.
  return "<span class='file'>" + escaped_for_html(shown_name(name)) + "</span>";
}

// Neither `head` nor `value` is escaped here, so callers pass fixed labels and figures formatted
// by this page. Text from a file or its name has to go through escaped_for_html() first.
void row(std::string& page, std::string_view head, const std::string& value) {
  page += "<tr><th scope='row'>";
  page += head;
  page += "</th><td class='number'>" + value + "</td></tr>\n";
}

// The rows are not parts of one total. Unread files are not among the records read, and a record
// may have both ended early and gone outside the range: ten records with one such give 9 complete,
// 1 and 1.
void glance(std::string& page, const StudySummary& summary) {
  page += "<section id='glance'>\n<h2>The study at a glance</h2>\n";
  page += "<table class='glance'>\n<caption>Records and files</caption>\n<tbody>\n";
  row(page, "Records read", count(summary.records()));
  row(page, "Complete", count(summary.complete()));
  row(page, "Ended early", count(summary.ended_early()));
  row(page, "With answers outside 0 to 3", count(summary.off_the_legend()));
  row(page, "Files that could not be read",
      count(static_cast<std::int64_t>(summary.unread_files().size())));
  row(page, "Earliest saved", when(summary.earliest_saved()));
  row(page, "Latest saved", when(summary.latest_saved()));
  page += "</tbody>\n</table>\n";
  // Left out entirely when every file was read; the zero in the table above already says so.
  if (!summary.unread_files().empty()) {
    page +=
        "<table class='unread'>\n<caption>Files that could not be read</caption>\n"
        "<thead><tr><th scope='col'>File</th><th scope='col'>Reason</th></tr></thead>\n"
        "<tbody>\n";
    for (const Unread& file : summary.unread_files()) {
      // The reason is plain text that may hold characters with a meaning in HTML, so it is escaped
      // like the name.
      page += "<tr><td>" + file_name(file.file) + "</td><td>" + escaped_for_html(file.reason) +
              "</td></tr>\n";
    }
    page += "</tbody>\n</table>\n";
  }
  page += "</section>\n";
}

// `id` keeps the title's id distinct between the scales, since all of them share one page. The
// drawing's aria-labelledby points to that title, so the two spellings of the id must stay the
// same.
void bands(std::string& page, Scale scale, const std::string& id, const StudySummary& summary) {
  const ScaleFigures& figures = summary.figures(scale);
  const std::int64_t whole = summary.complete();
  const std::string name(name_of(scale));
  page += "<h3>Bands</h3>\n<figure>\n";
  using namespace geometry;
  // The three rooms add up to 140 + 400 + 120 = 660 pixels.
  const int width = kBandNameRoom + kBarRoom + kCountRoom;
  // Five bands would need 5 * 26 + 2 * 2 = 134 pixels.
  const int height = static_cast<int>(kBandCount) * kBarRow + 2 * kBarTop;
  page += "<svg class='bands' role='img' aria-labelledby='" + id + "-bands-title' width='" +
          count(width) + "' height='" + count(height) + "' viewBox='0 0 " + count(width) + " " +
          count(height) + "'>\n<title id='" + id + "-bands-title'>" + name + " bands of the " +
          count(whole) + " complete records:";
  // The title spells out the counts, so the drawing's accessible name carries its figures and not
  // just its subject.
  for (std::size_t band = 0; band < kBandCount; ++band) {
    page += std::string(band == 0 ? " " : ", ") + std::string(name_of(static_cast<Band>(band))) +
            " " + count(figures.bands[band]);
  }
  page += "</title>\n";
  for (std::size_t band = 0; band < kBandCount; ++band) {
    const std::int64_t records = figures.bands[band];
    // The scale is the number of complete records, not the fullest band: 10 of 40 records make a
    // bar of 400 * 10 / 40 = 100 pixels. Without a complete record the bars have no length.
    const double length = whole == 0
                              ? 0.0
                              : static_cast<double>(kBarRoom) * static_cast<double>(records) /
                                    static_cast<double>(whole);
    const std::int64_t bar_top = static_cast<std::int64_t>(band) * kBarRow;
    const std::string baseline = count(bar_top + kBarBaseline);
    const std::string band_name(name_of(static_cast<Band>(band)));
    page.append("<g class='bar'><text x='0' y='").append(baseline).append("'>").append(band_name);
    page.append("</text><rect class='band' data-band='").append(band_name);
    page.append("' data-records='").append(count(records));
    page.append("' x='").append(count(kBandNameRoom));
    page.append("' y='").append(count(bar_top + kBarTop));
    // Fractions of a pixel are kept to two decimals, so that bars of close counts still differ in
    // a large study.
    page.append("' width='").append(fixed(length, 2));
    page.append("' height='").append(count(kBarHeight));
    page.append("' fill='").append(kBandColours[band]);
    // The count follows the end of its own bar: after a bar of 100 pixels it starts at 140 + 4 +
    // 100 = 244. After a full bar it starts at 544, which leaves 116 pixels for the text.
    page.append("'/><text x='").append(fixed(kBandNameRoom + kCountGap + length, 2));
    page.append("' y='").append(baseline).append("'>").append(count(records));
    page.append(" (").append(percent_of(records, whole)).append(")</text></g>\n");
  }
  page += "</svg>\n</figure>\n";
  page += "<table class='bands'>\n<caption>" + name + " bands, of the " + count(whole) +
          " complete records</caption>\n<thead><tr><th scope='col'>Band</th>"
          "<th scope='col'>Records</th><th scope='col'>Percent of " +
          count(whole) + "</th></tr></thead>\n<tbody>\n";
  // Bands without a record keep their row, so the table has the same rows for each scale and
  // study.
  for (std::size_t band = 0; band < kBandCount; ++band) {
    page += "<tr><th scope='row'>" + std::string(name_of(static_cast<Band>(band))) +
            "</th><td class='number'>" + count(figures.bands[band]) + "</td><td class='number'>" +
            percent_of(figures.bands[band], whole) + "</td></tr>\n";
  }
  page += "</tbody>\n</table>\n";
}

void scores(std::string& page, Scale scale, const std::string& id, const StudySummary& summary) {
  const ScaleFigures& figures = summary.figures(scale);
  const std::string name(name_of(scale));
  // The tallest column sets the scale, and the floor of 1 avoids a division by zero when there is
  // no complete record. As each scale has its own highest count, column heights cannot be compared
  // between two scales' drawings.
  const std::int64_t highest = std::max<std::int64_t>(
      1, *std::max_element(figures.histogram.begin(), figures.histogram.end()));
  using namespace geometry;
  const int left = kHistogramLeft;
  const int top = kHistogramTop;
  // Scores 0 to 42 need 43 slots, hence the + 1: 30 + 43 * 12 + 10 = 556 pixels.
  const int width = left + (kTopScore + 1) * kColumnWidth + kHistogramRight;
  const int height = top + kHistogramHeight + kHistogramBelow;
  page += "<h3>Scores</h3>\n<figure>\n<svg class='histogram' role='img' aria-labelledby='" + id +
          "-scores-title' width='" + count(width) + "' height='" + count(height) +
          "' viewBox='0 0 " + count(width) + " " + count(height) + "'>\n<title id='" + id +
          "-scores-title'>" + name + " scores of the complete records, from 0 to " +
          count(kTopScore) +
          ", with the first score of each band above Normal marked; the table below gives every "
          "count</title>\n";
  for (int points = 0; points <= kTopScore; ++points) {
    const std::int64_t records = figures.histogram[static_cast<std::size_t>(points)];
    // With a highest count of 8, a score with 4 records gets a column of 160 * 4 / 8 = 80 pixels.
    const double length = static_cast<double>(kHistogramHeight) * static_cast<double>(records) /
                          static_cast<double>(highest);
    // Half the gap goes on each side of the column: score 10 has the slot from 150 to 162 and its
    // bar starts at 151. SVG's y grows downwards, so a column starts at the axis less its length:
    // one of 80 pixels starts at 196 - 80 = 116.
    page += "<rect class='score' data-score='" + count(points) + "' data-records='" +
            count(records) + "' x='" + count(left + points * kColumnWidth + kColumnGap / 2) +
            "' y='" + fixed(top + kHistogramHeight - length, 2) + "' width='" +
            count(kColumnWidth - kColumnGap) + "' height='" + fixed(length, 2) +
            "' fill='#0072B2'/>\n";
  }
  // The step divides the top score, so the last label falls on 42 itself; another step could leave
  // the end of the axis unlabelled.
  for (int points = 0; points <= kTopScore; points += kScoreLabelStep) {
    page += "<text x='" + count(left + points * kColumnWidth) + "' y='" +
            count(top + kHistogramHeight + kAxisLabelDrop) + "'>" + count(points) + "</text>\n";
  }
  // Starts at 1 because the lowest band has no band below it to be marked off from.
  for (std::size_t i = 1; i < kBandCount; ++i) {
    // A band's line at the left edge of its first score's column, its name above it; the
    // names of neighbouring limits on two heights, so that they never overlap.
    const auto band = static_cast<Band>(i);
    const Score from = first_score(scale, band);
    // The quotes are part of the string, as it serves as the whole value of three attributes
    // below.
    const std::string x = "'" + count(left + from * kColumnWidth) + "'";
    // The lift alternates 0, 14, 0, 14. It raises the line's top along with the name, so a raised
    // name keeps the same distance from its own line.
    const int lift = static_cast<int>((i - 1) % 2) * kLimitLabelLift;
    page += "<line class='limit' data-from='" + count(from) + "' x1=" + x;
    page += " y1='" + count(top - kLimitOverhang - lift) + "' x2=" + x;
    page += " y2='" + count(top + kHistogramHeight) + "'/><text x=" + x;
    page += " y='" + count(top - kLimitLabelRise - lift) + "'>" + std::string(name_of(band)) +
            "</text>\n";
  }
  page += "</svg>\n</figure>\n";

  page += "<table class='spread'>\n<caption>" + name + " scores of the " +
          count(summary.complete()) + " complete records</caption>\n<tbody>\n";
  const std::optional<Spread> spread = summary.spread(scale);
  // One place decides how an absent figure looks, so that a missing value shows as a dash and is
  // not mistaken for a score of zero.
  const auto value = [&](std::optional<double> number, int decimals) {
    return number ? fixed(*number, decimals) : std::string("–");
  };
  // Wrapped in std::optional because the two arms of the conditional need a common type, which a
  // plain double and std::nullopt do not have.
  row(page, "Mean", value(spread ? std::optional(spread->mean) : std::nullopt, 2));
  // This can be absent while the other rows have values: a single complete record has a mean and
  // quartiles but no deviation with n - 1.
  row(page, "Standard deviation (n − 1)",
      value(spread ? spread->standard_deviation : std::nullopt, 2));
  row(page, "Median", value(spread ? std::optional(spread->median) : std::nullopt, 2));
  row(page, "Lower quartile",
      value(spread ? std::optional(spread->lower_quartile) : std::nullopt, 2));
  row(page, "Upper quartile",
      value(spread ? std::optional(spread->upper_quartile) : std::nullopt, 2));
  page += "</tbody>\n</table>\n";
  page += "<table class='histogram'>\n<caption>" + name +
          " scores: records at each score</caption>\n<thead><tr><th scope='col'>Score</th>"
          "<th scope='col'>Records</th><th scope='col'>Band</th></tr></thead>\n<tbody>\n";
  // The band comes from classify(), the same call that StudySummary::add() sorts records by, so
  // adding up a band's rows here gives its count in the bands table.
  for (int points = 0; points <= kTopScore; ++points) {
    page += "<tr><th scope='row'>" + count(points) + "</th><td class='number'>" +
            count(figures.histogram[static_cast<std::size_t>(points)]) + "</td><td>" +
            std::string(name_of(classify(scale, points))) + "</td></tr>\n";
  }
  page += "</tbody>\n</table>\n";
}

void consistency(std::string& page, Scale scale, const StudySummary& summary) {
  page += "<h3>Internal consistency</h3>\n<table class='alpha'>\n<tbody>\n";
  const std::optional<double> alpha = summary.alpha(scale);
  // Alpha can be negative, and fixed() then keeps its sign: if the items' spreads add up to twice
  // that of the totals, it is 14/13 * (1 - 2), shown as -1.077.
  row(page, "Cronbach's alpha", alpha ? fixed(*alpha, 3) : std::string("not enough records"));
  row(page, "Complete records (N)", count(summary.complete()));
  page += "</tbody>\n</table>\n";
}

// The numbers 3 and 17 become "Q3 Q17". No numbers give an empty string, which set_aside() takes
// to mean that the record does not belong in the table.
std::string items(const std::vector<int>& numbers) {
  std::string text;
  for (const int number : numbers) {
    text += (text.empty() ? "Q" : " Q") + count(number);
  }
  return text;
}

void set_aside(std::string& page, const StudySummary& summary) {
  page +=
      "<section id='set-aside'>\n<h2>Records set aside</h2>\n"
      "<p>Records that ended early, or hold answers outside 0 to 3, are counted apart: never "
      "in the bands, the histograms or alpha. A record may be both.</p>\n";
  // Both tables walk the same list of records, and `pick` chooses: it returns the second cell's
  // text, or nothing to skip the record. A record that is in both groups thus appears in both
  // tables. `pick` is generic because each lambda passed has a type of its own.
  const auto list = [&](std::string_view caption, std::string_view column, auto&& pick) {
    page += "<table class='set-aside'>\n<caption>";
    page += caption;
    page += "</caption>\n<thead><tr><th scope='col'>File</th><th scope='col'>";
    page += column;
    page += "</th></tr></thead>\n<tbody>\n";
    int listed = 0;
    for (const SetAside& record : summary.set_aside()) {
      const std::string what = pick(record);
      if (!what.empty()) {
        // `what` goes in unescaped, so a `pick` may return only text that is fit for HTML; the two
        // below give the letter Q, digits and spaces.
        page += "<tr><td>" + file_name(record.file) + "</td><td>" + what + "</td></tr>\n";
        ++listed;
      }
    }
    // Counts the rows written, not the records set aside: there may be records in the list and
    // still none for this table.
    if (listed == 0) {
      page += "<tr><td colspan='2'>none</td></tr>\n";
    }
    page += "</tbody>\n</table>\n";
  };
  // The caption's number agrees with the rows below it because StudySummary::add() raises this
  // counter exactly when it stores a `stopped_at`.
  list("Ended early (" + count(summary.ended_early()) + ")", "Stopped at",
       [](const SetAside& record) {
         return record.stopped_at ? "Q" + count(*record.stopped_at) : std::string();
       });
  list("With answers outside 0 to 3 (" + count(summary.off_the_legend()) + ")", "Items",
       [](const SetAside& record) { return items(record.out_of_range); });
  page += "</section>\n";
}

}  // namespace

// Works in one pass over the source, so the ampersands it writes are not escaped again; calling it
// twice on a text would show the entities to the reader.
std::string escaped_for_html(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      // The page writes most of its attributes in single quotes, so this character must be
      // replaced as well before a text could go into one.
      case '\'':
        escaped += "&#39;";
        break;
      default:
        // Bytes of a multi-byte UTF-8 character are all above the ASCII range and so match no
        // case: such characters pass through whole.
        escaped += c;
    }
  }
  return escaped;
}

void write_summary_page(std::ostream& out, const StudySummary& summary) {
  // The stylesheet is part of the page, so the policy has to allow inline styles; without that the
  // browser would drop it under default-src 'none'. The drawings are inline SVG and need no image
  // source. The policy holds single quotes itself, hence the double quotes around it.
  std::string page =
      "<!DOCTYPE html>\n<html lang='en'>\n<head>\n<meta charset='utf-8'>\n"
      R"(<meta http-equiv="Content-Security-Policy" )"
      R"(content="default-src 'none'; style-src 'unsafe-inline'">)"
      "\n"
      "<meta name='viewport' content='width=device-width, initial-scale=1'>\n"
      "<title>VESK-42 study summary</title>\n<style>";
  page += kStyle;
  page +=
      "</style>\n</head>\n<body>\n<main>\n<h1>VESK-42 study summary</h1>\n"
      "<p>No respondent is named here: each record goes by the name of its file only.</p>\n";
  glance(page, summary);
  for (const Scale scale : kResultOrder) {
    // Serves both as the section's id and as the prefix of the ids inside it, so the scales' names
    // must stay distinct when lowercased.
    const std::string id = lowercase(name_of(scale));
    page += "<section id='" + id + "'>\n<h2>" + std::string(name_of(scale)) + "</h2>\n";
    page += "<p>Over the " + count(summary.complete()) +
            " complete records; the records set aside are in none of these figures.</p>\n";
    bands(page, scale, id, summary);
    scores(page, scale, id, summary);
    consistency(page, scale, summary);
    page += "</section>\n";
  }
  set_aside(page, summary);
  page += "</main>\n</body>\n</html>\n";
  // The page is built in memory and handed over in one write, after all its parts have been made.
  out << page;
}

}  // namespace vesk42
