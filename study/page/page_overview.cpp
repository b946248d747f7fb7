// The page's first part: what was read, one table setting the three scales side by side, their
// bands' shares drawn as 100 % bars, and how the files read add up.
#include <optional>

#include "study/page/html.hpp"
#include "study/page/page_parts.hpp"

namespace vesk42::page {
namespace {

/// Names given past this many are counted, not listed: each file is on the page where it counts.
constexpr std::size_t kNamesListed = 20;

/// The level of alpha's interval, and as the page names it.
constexpr double kLevel = 0.95;
constexpr std::string_view kLevelName = "95 %";

/// The drawing of the bands' shares, in pixels: the room for a scale's name, a bar of 100 %, a
/// bar's row and height, the narrowest share that holds its percentage, and the legend's rows.
namespace geometry {
constexpr int kNameRoom = 76;
constexpr int kBarRoom = 220;
constexpr int kRight = 6;
constexpr int kRow = 30;
constexpr int kBarHeight = 22;
constexpr int kBaseline = 16;
constexpr double kLabelledShare = 38;
constexpr int kLegendTop = 8;
constexpr int kLegendRow = 18;
constexpr int kSwatch = 12;
constexpr int kLegendColumn = 110;
}  // namespace geometry

void what_was_read(std::string& page, const StudySummary& summary) {
  page += "<p class='read'>Read: ";
  const std::vector<std::string>& given = summary.given();
  for (std::size_t i = 0; i < given.size() && i < kNamesListed; ++i) {
    page += (i == 0 ? "" : ", ") + html::file_name(given[i]);
  }
  if (given.size() > kNamesListed) {
    page += ", and " + html::integer(static_cast<std::int64_t>(given.size() - kNamesListed)) +
            " more names given";
  }
  if (given.empty()) {
    page += "nothing";
  }
  page += ". No respondent is named here: each record goes by the name of its file only.</p>\n";
}

std::string alpha_interval(const Estimate& alpha, std::int64_t n, Scale scale) {
  if (!alpha.value) {
    return figure(alpha, 3, scale);
  }
  const std::optional<Interval> interval =
      feldt_interval(*alpha.value, n, static_cast<std::int64_t>(kItemsPerScale), kLevel);
  if (!interval) {
    return figure({std::nullopt, Unknown::too_few_records}, 3, scale);
  }
  return html::fixed(interval->low, 3) + " to " + html::fixed(interval->high, 3);
}

void overview_table(std::string& page, const StudySummary& summary) {
  const std::int64_t n = summary.complete();
  page += "<table class='scales'>\n<caption>The three scales over the " + html::integer(n) +
          " complete records</caption>\n<thead><tr><th scope='col'>Figure</th>";
  for (const Scale scale : kResultOrder) {
    page += "<th scope='col'>" + std::string(name_of(scale)) + "</th>";
  }
  page += "</tr></thead>\n<tbody>\n";
  const auto across = [&](std::string_view head, auto&& cell) {
    page += "<tr><th scope='row'>";
    page += head;
    page += "</th>";
    for (const Scale scale : kResultOrder) {
      page += "<td class='number'>" + cell(scale) + "</td>";
    }
    page += "</tr>\n";
  };
  const auto spread = [&](Scale scale) { return spread_of(n, summary.figures(scale)); };
  const std::string none = "none: no complete record";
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
    return s ? figure(s->standard_deviation, 2, scale) : none;
  });
  across("Median", of_spread(&Spread::median));
  across("Lower quartile", of_spread(&Spread::lower_quartile));
  across("Upper quartile", of_spread(&Spread::upper_quartile));
  for (std::size_t band = 0; band < kBandCount; ++band) {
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
  page += "</tbody>\n</table>\n";
}

/// The three scales' bands as bars of 100 % each, one segment a band, in the bands' order.
void shares(std::string& page, const StudySummary& summary) {
  using namespace geometry;
  const std::int64_t n = summary.complete();
  const int width = kNameRoom + kBarRoom + kRight;
  const int legend_top = static_cast<int>(kScaleCount) * kRow + kLegendTop;
  const int height = legend_top + 3 * kLegendRow;
  page +=
      "<figure class='shares'>\n<svg class='shares' role='img' aria-labelledby='shares-title' "
      "width='" +
      html::integer(width) + "' height='" + html::integer(height) + "' viewBox='0 0 " +
      html::integer(width) + " " + html::integer(height) + "'>\n<title id='shares-title'>";
  page += "Each scale’s bands as shares of the " + html::integer(n) + " complete records:";
  for (const Scale scale : kResultOrder) {
    page += std::string(scale == kResultOrder.front() ? " " : "; ") + std::string(name_of(scale));
    for (std::size_t band = 0; band < kBandCount; ++band) {
      page += std::string(band == 0 ? " " : ", ") + std::string(name_of(static_cast<Band>(band))) +
              " " + html::percent_of(summary.figures(scale).bands[band], n);
    }
  }
  page += "</title>\n";
  for (std::size_t row = 0; row < kScaleCount; ++row) {
    const Scale scale = kResultOrder[row];
    const int top = static_cast<int>(row) * kRow;
    page += "<text x='0' y='" + html::integer(top + kBaseline) + "'>" +
            std::string(name_of(scale)) + "</text>\n";
    double from = kNameRoom;
    for (std::size_t band = 0; band < kBandCount; ++band) {
      const std::int64_t records = summary.figures(scale).bands[band];
      const double length = n == 0 ? 0.0
                                   : static_cast<double>(kBarRoom) * static_cast<double>(records) /
                                         static_cast<double>(n);
      const std::string band_name(name_of(static_cast<Band>(band)));
      const std::string share = html::integer(records) + " (" + html::percent_of(records, n) + ")";
      html::append(page, {"<rect class='share' data-scale='",
                          name_of(scale),
                          "' data-band='",
                          band_name,
                          "' data-records='",
                          html::integer(records),
                          "' x='",
                          html::fixed(from, 2),
                          "' y='",
                          html::integer(top),
                          "' width='",
                          html::fixed(length, 2),
                          "' height='",
                          html::integer(kBarHeight),
                          "' fill='",
                          kBandColours[band],
                          "'><title>",
                          name_of(scale),
                          " ",
                          band_name,
                          ": ",
                          share,
                          "</title></rect>\n"});
      if (length >= kLabelledShare) {
        html::append(
            page,
            {"<text x='", html::fixed(from + 3, 2), "' y='", html::integer(top + kBaseline), "'>",
             html::fixed(100.0 * static_cast<double>(records) / static_cast<double>(n), 0),
             " %</text>\n"});
      }
      from += length;
    }
  }
  // The legend, in the bands' order from left to right as the segments are.
  for (std::size_t band = 0; band < kBandCount; ++band) {
    const int x = kNameRoom + static_cast<int>(band % 2) * kLegendColumn;
    const int y = legend_top + static_cast<int>(band / 2) * kLegendRow;
    page += "<rect x='" + html::integer(x) + "' y='" + html::integer(y) + "' width='" +
            html::integer(kSwatch) + "' height='" + html::integer(kSwatch) + "' fill='" +
            std::string(kBandColours[band]) + "'/><text x='" + html::integer(x + kSwatch + 4) +
            "' y='" + html::integer(y + kSwatch - 1) + "'>" +
            std::string(name_of(static_cast<Band>(band))) + "</text>\n";
  }
  page +=
      "</svg>\n<figcaption>Bands of the complete records, each scale’s bar 100 %; from left "
      "to right Normal to Extremely Severe, in the legend’s order.</figcaption>\n"
      "</figure>\n";
}

void notes(std::string& page, const StudySummary& summary) {
  const std::int64_t n = summary.complete();
  page += small_study_caution(n);
  for (const Scale scale : kResultOrder) {
    const Estimate alpha = alpha_of(n, summary.figures(scale));
    if (alpha.value && *alpha.value < 0) {
      page += "<p class='note'>" + std::string(name_of(scale)) + ": alpha is negative (" +
              html::fixed(*alpha.value, 3) +
              "): the scale’s items do not hang together in this sample.</p>\n";
    }
  }
  page += "<p class='method'>The " + std::string(kLevelName) +
          " interval of alpha is Feldt’s: (1 − alpha) / (1 − its estimate) follows the F "
          "distribution with N − 1 and (N − 1)(k − 1) degrees of freedom, where N is the "
          "complete records and k = " +
          html::integer(kItemsPerScale) + " the items of a scale.</p>\n";
}

void files_read(std::string& page, const StudySummary& summary) {
  const auto read_twice = static_cast<std::int64_t>(summary.read_twice().size());
  const std::int64_t set_aside = summary.records() - summary.complete();
  page += "<table class='files'>\n<caption>What the files held</caption>\n<tbody>\n";
  html::row(page, "Complete records", {html::integer(summary.complete())});
  html::row(page, "Records set aside (a record may be both of these)", {html::integer(set_aside)});
  html::row(page, "<span class='of-these'>of these, ended early</span>",
            {html::integer(summary.ended_early())});
  html::row(page, "<span class='of-these'>of these, with answers outside 0 to 3</span>",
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
  html::row(page, "In all",
            {html::integer(summary.records() + read_twice +
                           static_cast<std::int64_t>(summary.not_counted().size()))});
  html::row(page, "Earliest saved", {html::utc_or_dash(summary.earliest_saved())});
  html::row(page, "Latest saved", {html::utc_or_dash(summary.latest_saved())});
  page += "</tbody>\n</table>\n";
}

}  // namespace

void write_overview(std::string& page, const StudySummary& summary) {
  what_was_read(page, summary);
  page += "<section id='glance'>\n<h2>The study at a glance</h2>\n<div class='overview'>\n";
  overview_table(page, summary);
  shares(page, summary);
  page += "</div>\n";
  notes(page, summary);
  files_read(page, summary);
  page += "</section>\n";
}

}  // namespace vesk42::page
