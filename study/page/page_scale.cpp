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
  const ScaleFigures& figures = summary.figures(scale);
  const std::int64_t whole = summary.complete();
  const std::string name(name_of(scale));
  page += "<h3>Bands</h3>\n<figure class='bands'>\n";
  using namespace geometry;
  const int width = kBandNameRoom + kBarRoom + kCountRoom;
  const int height = static_cast<int>(kBandCount) * kBarRow + 2 * kBarTop;
  page += "<svg class='bands' role='img' aria-labelledby='" + id + "-bands-title' width='" +
          html::integer(width) + "' height='" + html::integer(height) + "' viewBox='0 0 " +
          html::integer(width) + " " + html::integer(height) + "'>\n<title id='" + id +
          "-bands-title'>" + name + " bands of the " + html::integer(whole) + " complete records:";
  for (std::size_t band = 0; band < kBandCount; ++band) {
    page += std::string(band == 0 ? " " : ", ") + std::string(name_of(static_cast<Band>(band))) +
            " " + html::integer(figures.bands[band]) + " (" +
            html::percent_of(figures.bands[band], whole) + ")";
  }
  page += "</title>\n";
  for (std::size_t band = 0; band < kBandCount; ++band) {
    const std::int64_t records = figures.bands[band];
    const double length = whole == 0
                              ? 0.0
                              : static_cast<double>(kBarRoom) * static_cast<double>(records) /
                                    static_cast<double>(whole);
    const std::int64_t bar_top = static_cast<std::int64_t>(band) * kBarRow;
    const std::string baseline = html::integer(bar_top + kBarBaseline);
    const std::string band_name(name_of(static_cast<Band>(band)));
    page.append("<g class='bar'><text x='0' y='").append(baseline).append("'>").append(band_name);
    page.append("</text><rect class='band' data-band='").append(band_name);
    page.append("' data-records='").append(html::integer(records));
    page.append("' x='").append(html::integer(kBandNameRoom));
    page.append("' y='").append(html::integer(bar_top + kBarTop));
    page.append("' width='").append(html::fixed(length, 2));
    page.append("' height='").append(html::integer(kBarHeight));
    page.append("' fill='").append(kBandColours[band]);
    page.append("'/><text x='").append(html::fixed(kBandNameRoom + kCountGap + length, 2));
    page.append("' y='").append(baseline).append("'>").append(html::integer(records));
    page.append(" (").append(html::percent_of(records, whole)).append(")</text></g>\n");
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

void histogram(std::string& page, Scale scale, const std::string& id, const StudySummary& summary) {
  using namespace geometry;
  const ScaleFigures& figures = summary.figures(scale);
  const std::string name(name_of(scale));
  const std::int64_t highest =
      std::max<std::int64_t>(1, *std::ranges::max_element(figures.histogram));
  const std::int64_t step = tick_step(highest);
  const std::int64_t axis_top = (highest + step - 1) / step * step;
  const int left = kHistogramLeft;
  const int top = kHistogramTop;
  const int bottom = top + kHistogramHeight;
  const int right = between_columns(kTopScore + 1);
  const int width = right + kHistogramRight;
  const int height = bottom + kHistogramBelow;
  page +=
      "<h3>Scores</h3>\n<figure class='histogram'>\n<svg class='histogram' role='img' "
      "aria-labelledby='" +
      id + "-scores-title' width='" + html::integer(width) + "' height='" + html::integer(height) +
      "' viewBox='0 0 " + html::integer(width) + " " + html::integer(height) + "'>\n<title id='" +
      id + "-scores-title'>" + name + " scores of the complete records, from 0 to " +
      html::integer(kTopScore) + ", each column the records at a score, the count axis from 0 to " +
      html::integer(axis_top) +
      "; the bands shaded behind the columns, each band's first "
      "score written below; the folded table below gives every count</title>\n";
  // The bands behind the columns, each from the gap before its first score to the gap after its
  // last: a limit never falls on a column.
  for (std::size_t i = 0; i < kBandCount; ++i) {
    const auto band = static_cast<Band>(i);
    const int from = between_columns(static_cast<int>(first_score(scale, band)));
    const int to =
        i + 1 < kBandCount
            ? between_columns(static_cast<int>(first_score(scale, static_cast<Band>(i + 1))))
            : right;
    page += "<rect class='band-area' data-band='" + std::string(name_of(band)) + "' x='" +
            html::integer(from) + "' y='" + html::integer(top) + "' width='" +
            html::integer(to - from) + "' height='" + html::integer(kHistogramHeight) + "' fill='" +
            std::string(kBandColours[i]) + "' fill-opacity='0.14'/>\n";
  }
  // The count axis: a line, and a tick with its count at every step, with a faint line across.
  for (std::int64_t count = 0; count <= axis_top; count += step) {
    const double y = bottom - static_cast<double>(kHistogramHeight) * static_cast<double>(count) /
                                  static_cast<double>(axis_top);
    const std::string at = html::fixed(y, 2);
    html::append(page,
                 {"<line class='tick' data-count='", html::integer(count), "' x1='",
                  html::integer(left - kTickLength), "' y1='", at, "' x2='", html::integer(right),
                  "' y2='", at, "'/><text class='count' text-anchor='end' x='",
                  html::integer(left - kTickLength - kCountLabelGap), "' y='",
                  html::fixed(y + kCountLabelDrop, 2), "'>", html::integer(count), "</text>\n"});
  }
  page += "<line class='axis' x1='" + html::integer(left) + "' y1='" + html::integer(top) +
          "' x2='" + html::integer(left) + "' y2='" + html::integer(bottom) + "'/>\n";
  page += "<text class='axis-name' x='0' y='" +
          html::integer(top - kLimitLabelRise - kLimitLabelLift) + "'>records</text>\n";
  for (int points = 0; points <= kTopScore; ++points) {
    const std::int64_t records = figures.histogram[static_cast<std::size_t>(points)];
    const double length = static_cast<double>(kHistogramHeight) * static_cast<double>(records) /
                          static_cast<double>(axis_top);
    page += "<rect class='score' data-score='" + html::integer(points) + "' data-records='" +
            html::integer(records) + "' x='" +
            html::integer(between_columns(points) + kColumnGap / 2) + "' y='" +
            html::fixed(bottom - length, 2) + "' width='" +
            html::integer(kColumnWidth - kColumnGap) + "' height='" + html::fixed(length, 2) +
            "' fill='#0072B2'/>\n";
  }
  // The scores written under the axis: where each band begins, and the top score.
  const auto score_label = [&](int points) {
    page += "<text class='score-label' text-anchor='middle' x='" +
            html::integer(between_columns(points) + kColumnWidth / 2) + "' y='" +
            html::integer(bottom + kAxisLabelDrop) + "'>" + html::integer(points) + "</text>\n";
  };
  for (std::size_t i = 0; i < kBandCount; ++i) {
    score_label(static_cast<int>(first_score(scale, static_cast<Band>(i))));
  }
  score_label(kTopScore);
  for (std::size_t i = 1; i < kBandCount; ++i) {
    // A band's line in the gap before its first score's column, its name above it; the names
    // of neighbouring limits on two heights, so that they never overlap.
    const auto band = static_cast<Band>(i);
    const Score from = first_score(scale, band);
    const std::string x = "'" + html::integer(between_columns(static_cast<int>(from))) + "'";
    const int lift = static_cast<int>((i - 1) % 2) * kLimitLabelLift;
    page += "<line class='limit' data-from='" + html::integer(from) + "' x1=" + x;
    page += " y1='" + html::integer(top - kLimitOverhang - lift) + "' x2=" + x;
    page += " y2='" + html::integer(bottom) + "'/><text x=" + x;
    page += " y='" + html::integer(top - kLimitLabelRise - lift) + "'>" +
            std::string(name_of(band)) + "</text>\n";
  }
  page += "</svg>\n</figure>\n";

  page += "<details>\n<summary>" + name +
          " scores as a table: the complete records at each score, 0 to " +
          html::integer(kTopScore) +
          ", and its band</summary>\n<table class='histogram'>\n<caption>" + name +
          " scores: records at each score</caption>\n<thead><tr><th scope='col'>Score</th>"
          "<th scope='col'>Records</th><th scope='col'>Band</th></tr></thead>\n<tbody>\n";
  for (int points = 0; points <= kTopScore; ++points) {
    page += "<tr><th scope='row'>" + html::integer(points) + "</th><td class='number'>" +
            html::integer(figures.histogram[static_cast<std::size_t>(points)]) + "</td><td>" +
            std::string(name_of(classify(scale, points))) + "</td></tr>\n";
  }
  page += "</tbody>\n</table>\n</details>\n";
}

void items(std::string& page, Scale scale, const StudySummary& summary) {
  const std::int64_t n = summary.complete();
  const ScaleFigures& figures = summary.figures(scale);
  const std::string name(name_of(scale));
  page += "<h3>Items</h3>\n";
  if (n < kSteadyRecords) {
    page += "<p class='caution'>Only " + html::integer(n) + " complete record" +
            (n == 1 ? "" : "s") +
            ": these item figures are unstable, as the caution above says.</p>\n";
  }
  page +=
      "<p>Each item’s mean and standard deviation (SD, n − 1); its corrected item–total r, "
      "its Pearson correlation with the sum of the scale’s other " +
      html::integer(kItemsPerScale - 1) + " items, marked <span class='low'>low</span> below " +
      html::fixed(kLowItemCorrelation, 2) +
      ": an item that goes little with the rest of its scale in this sample; and the scale’s "
      "alpha over its other items, if it were left out (over all " +
      html::integer(kItemsPerScale) + ": " + figure(alpha_of(n, figures), 3, scale) + ").</p>\n";
  page += "<table class='items'>\n<caption>" + name + " items over the " + html::integer(n) +
          " complete records</caption>\n<thead><tr><th scope='col'>Item</th>"
          "<th scope='col'>Words</th><th scope='col'>Mean</th><th scope='col'>SD</th>"
          "<th scope='col'>Corrected item–total r</th><th scope='col'>Alpha if left out</th>"
          "</tr></thead>\n<tbody>\n";
  const auto numbers = items_of(scale);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const int number = numbers[i];
    const ItemFigures item = item_figures(n, figures, i);
    std::string with_rest = figure(item.corrected_correlation, 2, scale, number);
    if (item.corrected_correlation.value &&
        *item.corrected_correlation.value < kLowItemCorrelation) {
      with_rest += " <span class='low'>low</span>";
    }
    const std::string none = "none: no complete record";
    page += "<tr><th scope='row'>Q" + html::integer(number) + "</th><td class='words'>" +
            html::escaped(kItemBank[static_cast<std::size_t>(number - 1)].wording) +
            "</td><td class='number'>" + (n == 0 ? none : figure(item.mean, 2, scale, number)) +
            "</td><td class='number'>" +
            (n == 0 ? none : figure(item.standard_deviation, 2, scale, number)) +
            "</td><td class='number'>" + (n == 0 ? none : with_rest) + "</td><td class='number'>" +
            (n == 0 ? none : figure(item.alpha_if_left_out, 3, scale, number)) + "</td></tr>\n";
  }
  page += "</tbody>\n</table>\n";
}

}  // namespace

void write_scale(std::string& page, Scale scale, const StudySummary& summary) {
  const std::string id = id_of(scale);
  page += "<section class='scale' id='" + id + "'>\n<h2>" + std::string(name_of(scale)) + "</h2>\n";
  page += "<p>Over the " + html::integer(summary.complete()) +
          " complete records; the records set aside are in none of these figures.</p>\n";
  band_bars(page, scale, id, summary);
  histogram(page, scale, id, summary);
  items(page, scale, summary);
  page += "</section>\n";
}

}  // namespace vesk42::page
