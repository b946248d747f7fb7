// The page's scoring key in words, from the item bank and the band table themselves: what a
// researcher cites, never to be read from the code.
#include "study/page/html.hpp"
#include "study/page/page_parts.hpp"

namespace vesk42::page {

// Appends one section that explains the scoring: a paragraph on the sum, a table of each scale's
// items, a table of each band's score range, and a paragraph on what is set aside. The limits and
// item numbers come from constants, items_of and first_score, so the tables follow a change there.
// The sentences around them, such as the one on reversed or weighted items, are fixed text and
// have to be kept true by hand. Both tables list the scales in kResultOrder.
void write_scoring_key(std::string& page) {
  html::section(page, {{"id", "scoring"}}, "Scoring key");
  html::line(page, "p", {},
             "Each scale’s score is the sum of the answers to its " +
                 html::integer(kItemsPerScale) + " items, each " + html::integer(kLowestRating) +
                 " to " + html::integer(kHighestRating) + ", so " + html::integer(0) + " to " +
                 html::integer(kTopScore) +
                 "; no item is reversed or weighted, and no item counts on two scales.");
  html::table(page, "key", "The items of each scale", {"Scale", "Items"});
  for (const Scale scale : kResultOrder) {
    std::string numbers;
    for (const int number : items_of(scale)) {
      numbers += (numbers.empty() ? "Q" : ", Q") + html::integer(number);
    }
    html::row(page, name_of(scale), {numbers}, false);
  }
  html::table_end(page);
  // The heading row takes the bands in enum order, as the loop that fills the cells does; the two
  // must stay alike or a range lands under another band's name.
  std::vector<std::string> columns{"Scale"};
  for (std::size_t band = 0; band < kBandCount; ++band) {
    columns.emplace_back(name_of(static_cast<Band>(band)));
  }
  html::table(page, "limits", "Each band’s scores, per scale", columns);
  for (const Scale scale : kResultOrder) {
    std::vector<std::string> cells;
    for (std::size_t band = 0; band < kBandCount; ++band) {
      const Score from = first_score(scale, static_cast<Band>(band));
      // A band ends one below the next band's first score: if one begins at 10 and the next at 14,
      // the cell reads "10 to 13". The last band has no next one and ends at kTopScore.
      const Score to =
          band + 1 < kBandCount ? first_score(scale, static_cast<Band>(band + 1)) - 1 : kTopScore;
      cells.push_back(html::integer(from) + " to " + html::integer(to));
    }
    html::row(page, name_of(scale), cells);
  }
  html::table_end(page);
  html::line(page, "p", {},
             "Set aside, and in no figure but the counts of the records: a record whose answers "
             "stopped early (the input ended, an answer was not a whole number, or a name was "
             "too large to hold) and a record with any answer outside " +
                 html::integer(kLowestRating) + " to " + html::integer(kHighestRating) +
                 ". Two files that hold the same record (the same names, date and answers) count "
                 "once.");
  page += "</section>\n";
}

}  // namespace vesk42::page
