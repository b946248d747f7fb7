// The summary page's style sheet, inline: on screen a page that reads at a glance, on paper
// nothing split across pages, and no heading parted from what follows it.
#pragma once

#include <string_view>

namespace vesk42::page {

// Holds the CSS that write_summary_page copies unchanged between its style tags. The page's policy
// allows inline style and nothing else, so a web font, an import or an image URL added here would
// not load. Selectors match the class names the section writers put on their elements, so a class
// renamed there loses its rule without any error. The 12px drawing text suits page_scale.cpp,
// which sets neighbouring limit names 14 pixels apart in height. The print block stands last
// because its rules override equally specific screen rules by order; it also hides the folded
// tables, so they are missing on paper.
inline constexpr std::string_view kStyle = R"(
body { font-family: system-ui, sans-serif; color: #111; background: #fff; margin: 2em auto;
       max-width: 64em; padding: 0 1em; line-height: 1.35; }
h1 { font-size: 1.6em; margin-bottom: 0.2em; }
h2 { margin-top: 1.6em; border-bottom: 1px solid #999; }
h3 { margin: 1em 0 0.3em; font-size: 1.05em; }
table { border-collapse: collapse; margin: 0.6em 0; }
th, td { border: 1px solid #bbb; padding: 0.15em 0.5em; text-align: left; vertical-align: top; }
td.number { text-align: right; font-variant-numeric: tabular-nums; }
table.scales td.number { white-space: nowrap; }
caption { text-align: left; font-weight: bold; padding-bottom: 0.3em; }
figure { margin: 0.6em 0; }
figcaption { font-size: 0.85em; }
figure.shares { max-width: 310px; }
svg text { font-size: 12px; fill: #111; }
.limit { stroke: #333; stroke-dasharray: 4 3; }
.axis { stroke: #333; }
.tick { stroke: #ccc; }
.file { white-space: pre-wrap; }
.overview { display: flex; flex-wrap: wrap; gap: 0 1.5em; align-items: flex-start; }
.caution, .note { border-left: 4px solid #E69F00; padding: 0.2em 0.6em; background: #fff6e0; }
.low { font-weight: bold; font-style: italic; }
.of-these { padding-left: 1.5em; font-weight: normal; }
td.words { font-size: 0.92em; }
table.items { width: 100%; }
table.set-aside, table.read-twice, table.not-counted, table.correlations, table.key,
table.limits, table.files { min-width: 32em; }
details { margin: 0.4em 0; }
@media print {
  @page { margin: 12mm; }
  body { margin: 0; max-width: none; font-size: 9pt; }
  h1 { font-size: 1.5em; }
  h2 { margin-top: 0.4em; }
  h3 { margin: 0.6em 0 0.2em; }
  th, td { padding: 0.1em 0.4em; }
  td.words { font-size: 0.88em; }
  .overview { flex-wrap: nowrap; gap: 0 1em; }
  table.scales { font-size: 0.94em; }
  figure.shares { max-width: 220px; }
  svg.shares { width: 220px; height: auto; }
  h2, h3, caption { break-after: avoid; }
  section.scale { break-before: page; }
  table, tr, caption, figure, figcaption, svg, .overview, p { break-inside: avoid; }
  details { display: none; }
}
)";

}  // namespace vesk42::page
