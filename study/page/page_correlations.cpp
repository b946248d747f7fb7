// The page's table of the scales' correlations with one another, over the complete records.
#include "study/page/html.hpp"
#include "study/page/page_parts.hpp"

namespace vesk42::page {

void write_correlations(std::string& page, const StudySummary& summary) {
  const std::int64_t n = summary.complete();
  html::section(page, {{"id", "between"}}, "Between the scales");
  html::table(
      page, "correlations",
      "Pearson correlations of the scale scores over the " + html::integer(n) + " complete records",
      {"Scales", "r"});
  const auto never_varies = [&](Scale scale) {
    const std::optional<Spread> spread = spread_of(n, summary.figures(scale));
    return spread && spread->standard_deviation.value == 0.0;
  };
  for (std::size_t pair = 0; pair < kScalePairs.size(); ++pair) {
    const auto [first, second] = kScalePairs[pair];
    const Estimate r = correlation(n, summary.figures(first), summary.figures(second),
                                   summary.sum_of_products(pair));
    // Where a scale never varies, the words name it.
    html::row(page, std::string(name_of(first)) + " and " + std::string(name_of(second)),
              {figure(r, 2, never_varies(first) ? first : second)});
  }
  html::table_end(page);
  page += "</section>\n";
}

}  // namespace vesk42::page
