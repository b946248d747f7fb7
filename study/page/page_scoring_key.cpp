// The page's scoring key in words, from the item bank and the band table themselves: what a
// researcher cites, never to be read from the code.
#include "study/page/html.hpp"
#include "study/page/page_parts.hpp"

namespace vesk42::page {

void write_scoring_key(std::string& page) {
  page +=
      "<section id='scoring'>\n<h2>Scoring key</h2>\n<p>Each scale’s score is the sum of "
      "the answers to its " +
      html::integer(kItemsPerScale) + " items, each " + html::integer(kLowestRating) + " to " +
      html::integer(kHighestRating) + ", so " + html::integer(0) + " to " +
      html::integer(kTopScore) +
      "; no item is reversed or weighted, and no item counts on two scales.</p>\n"
      "<table class='key'>\n<caption>The items of each scale</caption>\n<thead><tr>"
      "<th scope='col'>Scale</th><th scope='col'>Items</th></tr></thead>\n<tbody>\n";
  for (const Scale scale : kResultOrder) {
    std::string numbers;
    for (const int number : items_of(scale)) {
      numbers += (numbers.empty() ? "Q" : ", Q") + html::integer(number);
    }
    html::row(page, name_of(scale), {numbers}, false);
  }
  page +=
      "</tbody>\n</table>\n<table class='limits'>\n<caption>Each band’s scores, per "
      "scale</caption>\n<thead><tr><th scope='col'>Scale</th>";
  for (std::size_t band = 0; band < kBandCount; ++band) {
    page += "<th scope='col'>" + std::string(name_of(static_cast<Band>(band))) + "</th>";
  }
  page += "</tr></thead>\n<tbody>\n";
  for (const Scale scale : kResultOrder) {
    page += "<tr><th scope='row'>" + std::string(name_of(scale)) + "</th>";
    for (std::size_t band = 0; band < kBandCount; ++band) {
      const Score from = first_score(scale, static_cast<Band>(band));
      const Score to =
          band + 1 < kBandCount ? first_score(scale, static_cast<Band>(band + 1)) - 1 : kTopScore;
      page += "<td class='number'>" + html::integer(from) + " to " + html::integer(to) + "</td>";
    }
    page += "</tr>\n";
  }
  page +=
      "</tbody>\n</table>\n<p>Set aside, and in no figure but the counts of the records: "
      "a record whose answers stopped early (the input ended, an answer was not a whole "
      "number, or a name was too large to hold) and a record with any answer outside " +
      html::integer(kLowestRating) + " to " + html::integer(kHighestRating) +
      ". Two files that hold the same record (the same names, date and answers) count "
      "once.</p>\n</section>\n";
}

}  // namespace vesk42::page
