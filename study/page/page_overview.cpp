// The page's first part: what was read, one table setting the three scales side by side, their
// bands' shares drawn as 100 % bars, and how the files read add up.
#include <algorithm>
#include <optional>

#include "study/page/html.hpp"
#include "study/page/page_parts.hpp"

namespace vesk42::page {
namespace {

/// Names given past this many are counted, not listed: each file is on the page where it counts.
constexpr std::size_t kNamesListed = 20;

/// The level of alpha's interval, and as the page names it.
constexpr double kLevel = 0.95;
// Kept by hand beside kLevel: change the two together, since the interval is computed from the
// number while the row head and the method note print this text.
constexpr std::string_view kLevelName = "95 %";

/// The drawing of the bands' shares, in pixels: the room for a scale's name, a bar of 100 %, a
/// bar's row and height, the narrowest share that holds its percentage, and the legend's rows.
namespace geometry {
// The bars and the legend's first column both start at this x.
constexpr int kNameRoom = 76;
constexpr int kBarRoom = 220;
constexpr int kRight = 6;
constexpr int kRow = 30;
constexpr int kBarHeight = 22;
constexpr int kBaseline = 16;
// Compared with a segment's length in pixels, not with a percentage: 38 of the bar's 220 pixels is
// a little over 17 %.
constexpr double kLabelledShare = 38;
constexpr int kLegendTop = 8;
constexpr int kLegendRow = 18;
constexpr int kSwatch = 12;
// The distance between the legend's two columns, which puts them at x = 76 and x = 186.
constexpr int kLegendColumn = 110;
}  // namespace geometry

// Builds one paragraph of HTML; each name goes through html::file_name(), which escapes it,
// because html::line() appends its content unchanged.
void what_was_read(std::string& page, const StudySummary& summary) {
  std::string read = "Read: ";
  const std::vector<std::string>& given = summary.given();
  for (std::size_t i = 0; i < given.size() && i < kNamesListed; ++i) {
    read += (i == 0 ? "" : ", ") + html::file_name(given[i]);
  }
  // With 23 names given, the loop lists 20 and this adds ", and 3 more names given".
  if (given.size() > kNamesListed) {
    read += ", and " + html::integer(static_cast<std::int64_t>(given.size() - kNamesListed)) +
            " more names given";
  }
  if (given.empty()) {
    read += "nothing";
  }
  read += ". No respondent is named here: each record goes by the name of its file only.";
  html::line(page, "p", {{"class", "read"}}, read);
}

// Gives the interval's cell its text. A missing alpha passes on its own reason, so this cell then
// reads the same as the alpha cell above it.
std::string alpha_interval(const Estimate& alpha, std::int64_t n, Scale scale) {
  if (!alpha.value) {
    return figure(alpha, 3, scale);
  }
  const std::optional<Interval> interval =
      feldt_interval(*alpha.value, n, static_cast<std::int64_t>(kItemsPerScale), kLevel);
  if (!interval) {
    // An estimate with no value, made only to borrow the wording figure() has for too few records;
    // the decimals play no part.
    return figure({std::nullopt, Unknown::too_few_records}, 3, scale);
  }
  return html::fixed(interval->low, 3) + " to " + html::fixed(interval->high, 3);
}

// Writes one row a figure and one column a scale. Every row goes through across(), which walks
// kResultOrder just as the column heads do, so a cell stands under its own scale's name.
void overview_table(std::string& page, const StudySummary& summary) {
  const std::int64_t n = summary.complete();
  // Every head starts as "Figure"; the transform then overwrites all but the first. The extra
  // element leaves room for each scale from index 1.
  std::vector<std::string> columns(kResultOrder.size() + 1, "Figure");
  std::ranges::transform(kResultOrder, columns.begin() + 1,
                         [](Scale scale) { return std::string(name_of(scale)); });
  html::table(page, "scales", "The three scales over the " + html::integer(n) + " complete records",
              columns);
  const auto across = [&](std::string_view head, auto&& cell) {
    std::vector<std::string> cells(kResultOrder.size());
    std::ranges::transform(kResultOrder, cells.begin(), cell);
    html::row(page, head, cells);
  };
  const auto spread = [&](Scale scale) { return spread_of(n, summary.figures(scale)); };
  const std::string none = "none: no complete record";
  // Makes the cell writer for one plain member of Spread. part is captured by value because the
  // returned lambda is called after this one has returned, when a reference to the parameter would
  // dangle.
  const auto of_spread = [&](double Spread::*part) {
    return [&, part](Scale scale) {
      const std::optional<Spread> s = spread(scale);
      return s ? html::fixed((*s).*part, 2) : none;
    };
  };
  across("Complete records (N)", [&](Scale) { return html::integer(n); });
  across("Mean", of_spread(&Spread::mean));
  across("Standard deviation (n − 1)", [&](Scale scale) {
    const std::optional<Spread> s = spread(scale);
    // The standard deviation is itself an Estimate and may lack a value even where there is a
    // spread, so figure() words it instead of html::fixed().
    return s ? figure(s->standard_deviation, 2, scale) : none;
  });
  across("Median", of_spread(&Spread::median));
  across("Lower quartile", of_spread(&Spread::lower_quartile));
  across("Upper quartile", of_spread(&Spread::upper_quartile));
  for (std::size_t band = 0; band < kBandCount; ++band) {
    // The index serves both as a position in bands and as a Band, so the enumerators must keep the
    // order of that array.
    across(name_of(static_cast<Band>(band)), [&](Scale scale) {
      const std::int64_t records = summary.figures(scale).bands[band];
      return html::integer(records) + " (" + html::percent_of(records, n) + ")";
    });
  }
  across("Cronbach’s alpha",
         [&](Scale scale) { return figure(alpha_of(n, summary.figures(scale)), 3, scale); });
  across(std::string(kLevelName) + " interval of alpha (Feldt)", [&](Scale scale) {
    return alpha_interval(alpha_of(n, summary.figures(scale)), n, scale);
  });
  html::table_end(page);
}

/// The words of the chart of shares: every band's share of every scale.
std::string shares_title(const StudySummary& summary) {
  const std::int64_t n = summary.complete();
  std::string title =
      "Each scale’s bands as shares of the " + html::integer(n) + " complete records:";
  for (const Scale scale : kResultOrder) {
    // The first scale follows the colon after a space; the later ones are set off by semicolons,
    // since commas already part the bands.
    title += std::string(scale == kResultOrder.front() ? " " : "; ") + std::string(name_of(scale));
    for (std::size_t band = 0; band < kBandCount; ++band) {
      title += std::string(band == 0 ? " " : ", ") + std::string(name_of(static_cast<Band>(band))) +
               " " + html::percent_of(summary.figures(scale).bands[band], n);
    }
  }
  return title;
}

/// The chart's legend, in the bands' order from left to right as the segments are, from
/// `legend_top` down.
void legend(std::string& page, int legend_top) {
  using namespace geometry;
  for (std::size_t band = 0; band < kBandCount; ++band) {
    // Two entries a row, filled from left to right: band 3 lands in the second column of the
    // second row, at x = 186 and 18 pixels below legend_top.
    const int x = kNameRoom + static_cast<int>(band % 2) * kLegendColumn;
    const int y = legend_top + static_cast<int>(band / 2) * kLegendRow;
    html::empty(page, "rect",
                {{"x", html::integer(x)},
                 {"y", html::integer(y)},
                 {"width", html::integer(kSwatch)},
                 {"height", html::integer(kSwatch)},
                 {"fill", std::string(kBandColours[band])}});
    html::element(page, "text",
                  {{"x", html::integer(x + kSwatch + 4)}, {"y", html::integer(y + kSwatch - 1)}},
                  name_of(static_cast<Band>(band)));
    page += '\n';
  }
}

/// The three scales' bands as bars of 100 % each, one segment a band, in the bands' order.
void shares(std::string& page, const StudySummary& summary) {
  using namespace geometry;
  const std::int64_t n = summary.complete();
  // The legend starts below the last bar's row: three scales make 3 * 30 + 8 = 98.
  const int legend_top = static_cast<int>(kScaleCount) * kRow + kLegendTop;
  html::open(page, "figure", {{"class", "shares"}});
  page += '\n';
  // Three legend rows at two entries each hold up to six bands; more would need a taller drawing.
  // With three scales it measures 302 by 152 pixels.
  html::svg(page, "shares", "shares-title", kNameRoom + kBarRoom + kRight,
            legend_top + 3 * kLegendRow, shares_title(summary));
  for (std::size_t row = 0; row < kScaleCount; ++row) {
    const Scale scale = kResultOrder[row];
    const int top = static_cast<int>(row) * kRow;
    html::element(page, "text", {{"x", "0"}, {"y", html::integer(top + kBaseline)}},
                  name_of(scale));
    page += '\n';
    // The left edge of the next segment, kept unrounded. Only the printed copies are rounded, so
    // errors do not add up along the bar.
    double from = kNameRoom;
    for (std::size_t band = 0; band < kBandCount; ++band) {
      const std::int64_t records = summary.figures(scale).bands[band];
      // With no complete record each segment has length 0, and the division is avoided. Otherwise
      // 30 of 80 records give 220 * 30 / 80 = 82.5 pixels, and the next segment starts that much
      // further right.
      const double length = n == 0 ? 0.0
                                   : static_cast<double>(kBarRoom) * static_cast<double>(records) /
                                         static_cast<double>(n);
      const std::string band_name(name_of(static_cast<Band>(band)));
      const std::string share = html::integer(records) + " (" + html::percent_of(records, n) + ")";
      // Written for an empty band too, with width 0, so each scale has one rect a band and its
      // count stays in data-records. The inner title holds the exact count and share, also for
      // segments too narrow for a label.
      html::element(
          page, "rect",
          {{"class", "share"},
           {"data-scale", std::string(name_of(scale))},
           {"data-band", band_name},
           {"data-records", html::integer(records)},
           {"x", html::fixed(from, 2)},
           {"y", html::integer(top)},
           {"width", html::fixed(length, 2)},
           {"height", html::integer(kBarHeight)},
           {"fill", std::string(kBandColours[band])}},
          "<title>" +
              std::string(name_of(scale)).append(" ").append(band_name).append(": ").append(share) +
              "</title>");
      page += '\n';
      // A share of 17 % is 37.4 pixels and gets no label; 18 % is 39.6 and does. A length this
      // great also means n is not 0, so the division below needs no test of its own.
      if (length >= kLabelledShare) {
        html::element(
            page, "text", {{"x", html::fixed(from + 3, 2)}, {"y", html::integer(top + kBaseline)}},
            html::fixed(100.0 * static_cast<double>(records) / static_cast<double>(n), 0) + " %");
        page += '\n';
      }
      from += length;
    }
  }
  // The legend belongs inside the drawing, so it must come before the end tag of the svg element
  // opened above.
  legend(page, legend_top);
  page +=
      "</svg>\n<figcaption>Bands of the complete records, each scale’s bar 100 %; from left "
      "to right Normal to Extremely Severe, in the legend’s order.</figcaption>\n"
      "</figure>\n";
}

// Writes the remarks under the table and chart: the caution, which is empty for a large enough
// study, a note for each scale with a negative alpha, and the method of the interval.
void notes(std::string& page, const StudySummary& summary) {
  const std::int64_t n = summary.complete();
  page += small_study_caution(n);
  for (const Scale scale : kResultOrder) {
    const Estimate alpha = alpha_of(n, summary.figures(scale));
    // A missing alpha gets no note here, as the table already words it; the value must be tested
    // before it is read.
    if (alpha.value && *alpha.value < 0) {
      html::line(page, "p", {{"class", "note"}},
                 std::string(name_of(scale)) + ": alpha is negative (" +
                     html::fixed(*alpha.value, 3) +
                     "): the scale’s items do not hang together in this sample.");
    }
  }
  html::line(page, "p", {{"class", "method"}},
             "The " + std::string(kLevelName) +
                 " interval of alpha is Feldt’s: (1 − alpha) / (1 − its estimate) follows the F "
                 "distribution with N − 1 and (N − 1)(k − 1) degrees of freedom, where N is the "
                 "complete records and k = " +
                 html::integer(kItemsPerScale) + " the items of a scale.");
}

void files_read(std::string& page, const StudySummary& summary) {
  const auto read_twice = static_cast<std::int64_t>(summary.read_twice().size());
  // Taken as a difference, so a record that both ended early and has answers out of range counts
  // once. With 10 records and 7 complete, 3 are set aside, though the two rows below may show 2
  // and 2.
  const std::int64_t set_aside = summary.records() - summary.complete();
  html::table(page, "files", "What the files held");
  html::row(page, "Complete records", {html::integer(summary.complete())});
  html::row(page, "Records set aside (a record may be both of these)", {html::integer(set_aside)});
  // Returns a span as HTML, which html::row() takes for its head as it is.
  const auto of_these = [](std::string_view words) {
    std::string span;
    html::element(span, "span", {{"class", "of-these"}}, words);
    return span;
  };
  html::row(page, of_these("of these, ended early"), {html::integer(summary.ended_early())});
  html::row(page, of_these("of these, with answers outside 0 to 3"),
            {html::integer(summary.out_of_range())});
  html::row(page, "Files whose record was counted already", {html::integer(read_twice)});
  html::row(page, "Files and names that could not be read",
            {html::integer(summary.unread_count())});
  html::row(page, "Files left out", {html::integer(summary.left_out_count())});
  // A run a respondent walked away from holds its number and saves nothing: no file, but a
  // person who started.
  if (summary.unsaved_runs() > 0) {
    html::row(page, "Runs started that saved no record", {html::integer(summary.unsaved_runs())});
  }
  // Adds the records, the second copies and the entries that held no record. The "of these" rows
  // are already within the records, and unsaved runs stay out because they left no file.
  html::row(page, "In all",
            {html::integer(summary.records() + read_twice +
                           static_cast<std::int64_t>(summary.not_counted().size()))});
  // Both times are optional, and a missing one prints as a dash.
  html::row(page, "Earliest saved", {html::utc_or_dash(summary.earliest_saved())});
  html::row(page, "Latest saved", {html::utc_or_dash(summary.latest_saved())});
  html::table_end(page);
}

}  // namespace

// Writes the parts in reading order. html::section() and html::open() leave their elements open,
// so the two end tags here must follow the parts they enclose: the div holds just the table and
// the chart, the section also the notes and the file counts.
void write_overview(std::string& page, const StudySummary& summary) {
  what_was_read(page, summary);
  html::section(page, {{"id", "glance"}}, "The study at a glance");
  html::open(page, "div", {{"class", "overview"}});
  page += '\n';
  overview_table(page, summary);
  shares(page, summary);
  page += "</div>\n";
  notes(page, summary);
  files_read(page, summary);
  page += "</section>\n";
}

}  // namespace vesk42::page
