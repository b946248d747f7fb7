// The summary page: at a glance first, the scales' correlations, then each scale in the order of
// the results, the files by name and the scoring key; plain HTML with a policy that lets the
// page fetch nothing.
#include "study/page/summary_page.hpp"

#include <string>

#include "study/page/html.hpp"
#include "study/page/page_parts.hpp"
#include "study/page/page_style.hpp"

namespace vesk42 {

void write_summary_page(std::ostream& out, const StudySummary& summary) {
  std::string page =
      "<!DOCTYPE html>\n<html lang='en'>\n<head>\n<meta charset='utf-8'>\n"
      R"(<meta http-equiv="Content-Security-Policy" )"
      R"(content="default-src 'none'; style-src 'unsafe-inline'">)"
      "\n"
      "<meta name='viewport' content='width=device-width, initial-scale=1'>\n"
      "<title>VESK-42 study summary</title>\n<style>";
  page += page::kStyle;
  page += "</style>\n</head>\n<body>\n<main>\n";
  html::line(page, "h1", {}, "VESK-42 study summary");
  html::line(page, "p", {{"class", "made"}}, "Made by vesk42 " VESK42_VERSION ".");
  page::write_overview(page, summary);
  page::write_correlations(page, summary);
  for (const Scale scale : kResultOrder) {
    page::write_scale(page, scale, summary);
  }
  page::write_files(page, out, summary);
  page::write_scoring_key(page);
  page += "</main>\n</body>\n</html>\n";
  out << page;
}

}  // namespace vesk42
