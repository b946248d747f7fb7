// One scale's section of the page: its bands drawn to their shares, its scores' histogram with a
// count axis and the bands shaded behind it, the same counts as a folded table, and each item's
// part in the scale.
#include <algorithm>
#include <array>

#include "study/page/html.hpp"
#include "study/page/page_parts.hpp"

namespace vesk42::page {
namespace {

/// The drawing's geometry, in pixels, in one place.
namespace geometry {
/// The band bars: the room for a band's name left of its bar, a bar holding every complete
/// record, the room right of it for its count, and each bar's row, height and text baseline.
constexpr int kBandNameRoom = 140;
constexpr int kBarRoom = 400;
constexpr int kCountRoom = 120;
constexpr int kBarRow = 20;
constexpr int kBarHeight = 16;
constexpr int kBarTop = 2;
constexpr int kBarBaseline = 14;
constexpr int kCountGap = 4;  ///< between a bar's end and its count
/// A histogram: the room left of its columns (the count axis) and above them (for the band
/// limits' names, on two heights), one score's column and the gap between two, the tallest
/// column, and the room right and below (the score axis).
constexpr int kHistogramLeft = 48;
constexpr int kHistogramTop = 36;
constexpr int kColumnWidth = 12;
constexpr int kColumnGap = 2;
constexpr int kHistogramHeight = 120;
constexpr int kHistogramRight = 10;
constexpr int kHistogramBelow = 30;
constexpr int kAxisLabelDrop = 16;      ///< a score's label under the axis
constexpr int kTickLength = 4;          ///< a count's tick left of the axis
constexpr int kCountLabelGap = 3;       ///< between a count's label and its tick
constexpr int kCountLabelDrop = 4;      ///< a count's label, centred on its tick
constexpr int kLimitOverhang = 4;       ///< a limit's line above the columns
constexpr int kLimitLabelRise = 8;      ///< a limit's name above its line
constexpr int kLimitLabelLift = 14;     ///< neighbouring limits' names on two heights
constexpr std::int64_t kMostTicks = 5;  ///< counts marked on the axis, at most, above 0
}  // namespace geometry

void band_bars(std::string& page, Scale scale, const std::string& id, const StudySummary& summary) {
  using namespace geometry;
  const ScaleFigures& figures = summary.figures(scale);
  const std::int64_t whole = summary.complete();
  html::line(page, "h3", {}, "Bands");
  html::open(page, "figure", {{"class", "bands"}});
  page += '\n';
  std::string title =
      std::string(name_of(scale)) + " bands of the " + html::integer(whole) + " complete records:";
  for (std::size_t band = 0; band < kBandCount; ++band) {
    title += std::string(band == 0 ? " " : ", ") + std::string(name_of(static_cast<Band>(band))) +
             " " + html::integer(figures.bands[band]) + " (" +
             html::percent_of(figures.bands[band], whole) + ")";
  }
  html::svg(page, "bands", id + "-bands-title", kBandNameRoom + kBarRoom + kCountRoom,
            static_cast<int>(kBandCount) * kBarRow + 2 * kBarTop, title);
  for (std::size_t band = 0; band < kBandCount; ++band) {
    const std::int64_t records = figures.bands[band];
    const double length = whole == 0
                              ? 0.0
                              : static_cast<double>(kBarRoom) * static_cast<double>(records) /
                                    static_cast<double>(whole);
    const std::int64_t bar_top = static_cast<std::int64_t>(band) * kBarRow;
    const std::string baseline = html::integer(bar_top + kBarBaseline);
    const std::string band_name(name_of(static_cast<Band>(band)));
    html::open(page, "g", {{"class", "bar"}});
    html::element(page, "text", {{"x", "0"}, {"y", baseline}}, band_name);
    html::empty(page, "rect",
                {{"class", "band"},
                 {"data-band", band_name},
                 {"data-records", html::integer(records)},
                 {"x", html::integer(kBandNameRoom)},
                 {"y", html::integer(bar_top + kBarTop)},
                 {"width", html::fixed(length, 2)},
                 {"height", html::integer(kBarHeight)},
                 {"fill", std::string(kBandColours[band])}});
    html::element(page, "text",
                  {{"x", html::fixed(kBandNameRoom + kCountGap + length, 2)}, {"y", baseline}},
                  html::integer(records) + " (" + html::percent_of(records, whole) + ")");
    html::close(page, "g");
    page += '\n';
  }
  page += "</svg>\n</figure>\n";
}

/// The step between the counts marked on the axis: 1, 2 or 5 times a power of ten, the smallest
/// that marks `highest` with at most kMostTicks steps.
std::int64_t tick_step(std::int64_t highest) {
  constexpr std::array<std::int64_t, 3> kTimes{1, 2, 5};
  for (std::int64_t power = 1;; power *= 10) {
    const auto* const fits = std::ranges::find_if(kTimes, [&](std::int64_t times) {
      return power * times * geometry::kMostTicks >= highest;
    });
    if (fits != kTimes.end()) {
      return power * *fits;
    }
  }
}

/// The x of the line between the columns of `score` - 1 and `score`, in the middle of the gap.
int between_columns(int score) {
  return geometry::kHistogramLeft + score * geometry::kColumnWidth;
}

/// A histogram's frame: its count axis reaches `axis_top` in steps of `step`.
struct Frame {
  std::int64_t step;
  std::int64_t axis_top;
  int left = geometry::kHistogramLeft;
  int top = geometry::kHistogramTop;
  int bottom = geometry::kHistogramTop + geometry::kHistogramHeight;
  int right = between_columns(kTopScore + 1);

  /// The height of a column of `records`.
  double length(std::int64_t records) const {
    return static_cast<double>(geometry::kHistogramHeight) * static_cast<double>(records) /
           static_cast<double>(axis_top);
  }
};

/// The bands behind the columns, each from the gap before its first score to the gap after its
/// last: a limit never falls on a column.
void band_areas(std::string& page, Scale scale, const Frame& frame) {
  for (std::size_t i = 0; i < kBandCount; ++i) {
    const auto band = static_cast<Band>(i);
    const int from = between_columns(static_cast<int>(first_score(scale, band)));
    const int to =
        i + 1 < kBandCount
            ? between_columns(static_cast<int>(first_score(scale, static_cast<Band>(i + 1))))
            : frame.right;
    html::empty(page, "rect",
                {{"class", "band-area"},
                 {"data-band", std::string(name_of(band))},
                 {"x", html::integer(from)},
                 {"y", html::integer(frame.top)},
                 {"width", html::integer(to - from)},
                 {"height", html::integer(geometry::kHistogramHeight)},
                 {"fill", std::string(kBandColours[i])},
                 {"fill-opacity", "0.14"}});
    page += '\n';
  }
}

/// The count axis: a line, and a tick with its count at every step, with a faint line across.
void count_axis(std::string& page, const Frame& frame) {
  using namespace geometry;
  for (std::int64_t count = 0; count <= frame.axis_top; count += frame.step) {
    const double y = frame.bottom - frame.length(count);
    const std::string at = html::fixed(y, 2);
    html::empty(page, "line",
                {{"class", "tick"},
                 {"data-count", html::integer(count)},
                 {"x1", html::integer(frame.left - kTickLength)},
                 {"y1", at},
                 {"x2", html::integer(frame.right)},
                 {"y2", at}});
    html::element(page, "text",
                  {{"class", "count"},
                   {"text-anchor", "end"},
                   {"x", html::integer(frame.left - kTickLength - kCountLabelGap)},
                   {"y", html::fixed(y + kCountLabelDrop, 2)}},
                  html::integer(count));
    page += '\n';
  }
  html::empty(page, "line",
              {{"class", "axis"},
               {"x1", html::integer(frame.left)},
               {"y1", html::integer(frame.top)},
               {"x2", html::integer(frame.left)},
               {"y2", html::integer(frame.bottom)}});
  page += '\n';
  html::element(page, "text",
                {{"class", "axis-name"},
                 {"x", "0"},
                 {"y", html::integer(frame.top - kLimitLabelRise - kLimitLabelLift)}},
                "records");
  page += '\n';
}

/// A column at every score, as tall as its records.
void columns(std::string& page, const ScaleFigures& figures, const Frame& frame) {
  using namespace geometry;
  for (int points = 0; points <= kTopScore; ++points) {
    const std::int64_t records = figures.histogram[static_cast<std::size_t>(points)];
    const double length = frame.length(records);
    html::empty(page, "rect",
                {{"class", "score"},
                 {"data-score", html::integer(points)},
                 {"data-records", html::integer(records)},
                 {"x", html::integer(between_columns(points) + kColumnGap / 2)},
                 {"y", html::fixed(frame.bottom - length, 2)},
                 {"width", html::integer(kColumnWidth - kColumnGap)},
                 {"height", html::fixed(length, 2)},
                 {"fill", "#0072B2"}});
    page += '\n';
  }
}

/// The scores written under the axis (where each band begins, and the top score), and each
/// band's name above it: the first band's at the axis, each other's above its limit, a line in
/// the gap before its first score's column; the names of neighbouring limits on two heights so
/// that they never overlap.
void score_axis(std::string& page, Scale scale, const Frame& frame) {
  using namespace geometry;
  const auto score_label = [&](int points) {
    html::element(page, "text",
                  {{"class", "score-label"},
                   {"text-anchor", "middle"},
                   {"x", html::integer(between_columns(points) + kColumnWidth / 2)},
                   {"y", html::integer(frame.bottom + kAxisLabelDrop)}},
                  html::integer(points));
    page += '\n';
  };
  for (std::size_t i = 0; i < kBandCount; ++i) {
    score_label(static_cast<int>(first_score(scale, static_cast<Band>(i))));
  }
  score_label(kTopScore);
  // The first band has no limit before it: its name stands at the axis, on the lower height.
  html::element(
      page, "text",
      {{"x", html::integer(between_columns(0))}, {"y", html::integer(frame.top - kLimitLabelRise)}},
      name_of(static_cast<Band>(0)));
  page += '\n';
  for (std::size_t i = 1; i < kBandCount; ++i) {
    const auto band = static_cast<Band>(i);
    const Score from = first_score(scale, band);
    const std::string x = html::integer(between_columns(static_cast<int>(from)));
    const int lift = static_cast<int>((i - 1) % 2) * kLimitLabelLift;
    html::empty(page, "line",
                {{"class", "limit"},
                 {"data-from", html::integer(from)},
                 {"x1", x},
                 {"y1", html::integer(frame.top - kLimitOverhang - lift)},
                 {"x2", x},
                 {"y2", html::integer(frame.bottom)}});
    html::element(page, "text",
                  {{"x", x}, {"y", html::integer(frame.top - kLimitLabelRise - lift)}},
                  name_of(band));
    page += '\n';
  }
}

/// The histogram's counts as a folded table.
void histogram_table(std::string& page, Scale scale, const ScaleFigures& figures) {
  const std::string name(name_of(scale));
  page += "<details>\n";
  html::line(page, "summary", {},
             name + " scores as a table: the complete records at each score, 0 to " +
                 html::integer(kTopScore) + ", and its band");
  html::table(page, "histogram", name + " scores: records at each score",
              {"Score", "Records", "Band"});
  for (int points = 0; points <= kTopScore; ++points) {
    page += "<tr>";
    html::element(page, "th", {{"scope", "row"}}, html::integer(points));
    html::element(page, "td", {{"class", "number"}},
                  html::integer(figures.histogram[static_cast<std::size_t>(points)]));
    html::element(page, "td", {}, name_of(classify(scale, points)));
    page += "</tr>\n";
  }
  html::table_end(page);
  page += "</details>\n";
}

void histogram(std::string& page, Scale scale, const std::string& id, const StudySummary& summary) {
  using namespace geometry;
  const ScaleFigures& figures = summary.figures(scale);
  const std::int64_t highest =
      std::max<std::int64_t>(1, *std::ranges::max_element(figures.histogram));
  const std::int64_t step = tick_step(highest);
  const Frame frame{step, (highest + step - 1) / step * step};
  html::line(page, "h3", {}, "Scores");
  html::open(page, "figure", {{"class", "histogram"}});
  page += '\n';
  html::svg(page, "histogram", id + "-scores-title", frame.right + kHistogramRight,
            frame.bottom + kHistogramBelow,
            std::string(name_of(scale)) + " scores of the complete records, from 0 to " +
                html::integer(kTopScore) +
                ", each column the records at a score, the count axis from 0 to " +
                html::integer(frame.axis_top) +
                "; the bands shaded behind the columns, each band's first score written below; "
                "the folded table below gives every count");
  band_areas(page, scale, frame);
  count_axis(page, frame);
  columns(page, figures, frame);
  score_axis(page, scale, frame);
  page += "</svg>\n</figure>\n";
  histogram_table(page, scale, figures);
}

void items(std::string& page, Scale scale, const StudySummary& summary) {
  const std::int64_t n = summary.complete();
  const ScaleFigures& figures = summary.figures(scale);
  const std::string name(name_of(scale));
  html::line(page, "h3", {}, "Items");
  if (n < kSteadyRecords) {
    html::line(page, "p", {{"class", "caution"}},
               "Only " + html::integer(n) + " complete record" + (n == 1 ? "" : "s") +
                   ": these item figures are unstable, as the caution above says.");
  }
  std::string low;
  html::element(low, "span", {{"class", "low"}}, "low");
  html::line(page, "p", {},
             "Each item’s mean and standard deviation (SD, n − 1); its corrected item–total r, "
             "its Pearson correlation with the sum of the scale’s other " +
                 html::integer(kItemsPerScale - 1) + " items, marked " + low + " below " +
                 html::fixed(kLowItemCorrelation, 2) +
                 ": an item that goes little with the rest of its scale in this sample; and the "
                 "scale’s alpha over its other items, if it were left out (over all " +
                 html::integer(kItemsPerScale) + ": " + figure(alpha_of(n, figures), 3, scale) +
                 ").");
  html::table(page, "items", name + " items over the " + html::integer(n) + " complete records",
              {"Item", "Words", "Mean", "SD", "Corrected item–total r", "Alpha if left out"});
  const auto numbers = items_of(scale);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const int number = numbers[i];
    const ItemFigures item = item_figures(n, figures, i);
    std::string with_rest = figure(item.corrected_correlation, 2, scale, number);
    // Judged as printed: a figure that reads 0.30 is not below 0.30, whatever its next digits.
    if (item.corrected_correlation.value &&
        html::as_printed(*item.corrected_correlation.value, 2) < kLowItemCorrelation) {
      with_rest += " " + low;
    }
    const std::string none = "none: no complete record";
    page += "<tr>";
    html::element(page, "th", {{"scope", "row"}}, "Q" + html::integer(number));
    html::element(page, "td", {{"class", "words"}},
                  html::escaped(kItemBank[static_cast<std::size_t>(number - 1)].wording));
    for (const std::string& cell :
         {n == 0 ? none : figure(item.mean, 2, scale, number),
          n == 0 ? none : figure(item.standard_deviation, 2, scale, number),
          n == 0 ? none : with_rest,
          n == 0 ? none : figure(item.alpha_if_left_out, 3, scale, number)}) {
      html::element(page, "td", {{"class", "number"}}, cell);
    }
    page += "</tr>\n";
  }
  html::table_end(page);
}

}  // namespace

void write_scale(std::string& page, Scale scale, const StudySummary& summary) {
  const std::string id = id_of(scale);
  html::section(page, {{"class", "scale"}, {"id", id}}, name_of(scale));
  html::line(page, "p", {},
             "Over the " + html::integer(summary.complete()) +
                 " complete records; the records set aside are in none of these figures.");
  band_bars(page, scale, id, summary);
  histogram(page, scale, id, summary);
  items(page, scale, summary);
  page += "</section>\n";
}

}  // namespace vesk42::page
