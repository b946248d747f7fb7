// The summary page's words and charts for small studies worked out by hand.
#include "study/page/summary_page.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <utility>
#include <vector>

#include "questionnaire/scoring.hpp"
#include "questionnaire/severity.hpp"
#include "study/numerics/scale_statistics.hpp"
#include "study/small_studies.hpp"
#include "text/ascii.hpp"
#include "text/utf16.hpp"

namespace vesk42 {
namespace {

/// The page of `summary`.
std::string page_of(const StudySummary& summary) {
  // Writes into memory, so the tests can search the whole page as one string.
  std::ostringstream page;
  write_summary_page(page, summary);
  return page.str();
}

TEST(SummaryPage, ARecordReadTwiceIsListedWithTheFileItWasFirstReadFrom) {
  StudySummary summary;
  // The two records are equal and only their saved times differ, 100 and 300: a copy is known by
  // its content, not its time. In the row the copy comes first and the file it repeats second.
  summary.add("p003.txt", record_of(all(1)), 100);
  summary.add("p007.txt", record_of(all(1)), 300);
  EXPECT_NE(page_of(summary).find("<tr><td><span class='file'>p007.txt</span></td><td><span "
                                  "class='file'>p003.txt</span></td></tr>"),
            std::string::npos);
}

// A large study's lists are handed on as the page is written: every record set aside is listed
// once, in order, and the page ends once.
TEST(SummaryPage, ListsLongerThanThePageHeldAtOnceAreWrittenWhole) {
  StudySummary summary;
  RunRecord ended = record_of(all(1));
  constexpr int kEnded = 3000;  // some 300 KB of rows
  for (int record = 0; record < kEnded; ++record) {
    // The stop moves through Q1 to Q42 and starts over, so the rows vary along the list.
    ended.stopped = EarlyEnd{1 + record % 42, StopReason::input_ended, 0};
    ended.respondent.first_name = "Resp" + std::to_string(record);
    summary.add("e" + std::to_string(record) + ".txt", ended, std::nullopt);
  }
  const std::string text = page_of(summary);
  std::size_t at = 0;
  for (int record = 0; record < kEnded; ++record) {
    // The name is closed in by the tag before it and ".txt" after it, so the row of e1 is not
    // found in that of e10 or e2991.
    const std::string row = "<tr><td><span class='file'>e" + std::to_string(record) + ".txt</span>";
    // Searching onward from the previous row is what proves the order: a row written too early
    // would not be found.
    const std::size_t found = text.find(row, at);
    ASSERT_NE(found, std::string::npos) << record;
    EXPECT_EQ(text.find(row, found + 1), std::string::npos) << record;
    at = found;
  }
  // The first closing tag in the text is also its last bytes, so the page was ended once and
  // nothing follows it.
  EXPECT_EQ(text.find("</html>"), text.size() - std::string("</html>\n").size());
  EXPECT_EQ(text.find("<!DOCTYPE html>"), 0U);
}

// An item is marked low by its figure as printed: one whose corrected item–total r is 0.2950 to
// 0.2999 reads 0.30, which is not below 0.30, and is not marked.
TEST(SummaryPage, AnItemWhoseFigureReadsThePointThirtyIsNotMarkedLow) {
  // Studies of random answers, each from a seed of its own, until one has such an item.
  for (std::uint32_t seed = 1; seed < 5000; ++seed) {
    // The standard fixes the numbers mt19937 gives for a seed, and the plain remainder below
    // avoids uniform_int_distribution, whose results differ between libraries. A seed therefore
    // gives the same study on each platform.
    std::mt19937 random(seed);
    StudySummary summary;
    for (int record = 0; record < 30; ++record) {
      std::array<std::int32_t, kItemsPerScale> answers{};
      for (std::int32_t& answer : answers) {
        answer = static_cast<std::int32_t>(random() % 4);
      }
      summary.add("p" + std::to_string(record) + ".txt", record_of(answers), std::nullopt);
    }
    const ScaleFigures& figures = summary.figures(Scale::Depression);
    for (std::size_t item = 0; item < kItemsPerScale; ++item) {
      const Estimate r = item_figures(summary.complete(), figures, item).corrected_correlation;
      // Keeps only values that two decimals round up to 0.30 although they are below it: 0.297 is
      // under the limit as a number but not as printed. An item without a correlation is passed
      // over too.
      if (!r.value || *r.value < 0.295 || *r.value >= 0.30) {
        continue;
      }
      SCOPED_TRACE("seed " + std::to_string(seed) + ", r " + std::to_string(*r.value));
      const std::string text = page_of(summary);
      const std::string row =
          "<tr><th scope='row'>Q" + std::to_string(items_of(Scale::Depression)[item]) + "</th>";
      // The search starts at the Depression section, so a row for the same item in an earlier part
      // of the page is not taken instead.
      const std::size_t at = text.find(row, text.find("<section class='scale' id='depression'>"));
      ASSERT_NE(at, std::string::npos);
      // Cut at the end of the row, because a neighbouring item may rightly be marked low.
      const std::string cells = text.substr(at, text.find("</tr>", at) - at);
      EXPECT_NE(cells.find("<td class='number'>0.30</td>"), std::string::npos) << cells;
      EXPECT_EQ(cells.find("low"), std::string::npos) << cells;
      // One such item is enough, so the page is written for a single study and not for each seed
      // tried.
      return;
    }
  }
  // Without this the test would pass having checked nothing if no seed gave such an item.
  FAIL() << "no study of random answers had an item whose r reads 0.30 from below";
}

// The page opens by saying which version of the program made it.
TEST(SummaryPage, OpensWithTheVersionThatMadeIt) {
  // An empty study will do, since the line does not depend on records. The version macro is a
  // string literal that the compiler joins with its neighbours.
  EXPECT_NE(page_of(StudySummary())
                .find("<h1>VESK-42 study summary</h1>\n<p class='made'>Made by "
                      "vesk42 " VESK42_VERSION ".</p>\n<p class='read'>"),
            std::string::npos);
}

TEST(SummaryPage, PercentagesAreOfTheCompleteRecordsAndSaySo) {
  StudySummary summary;
  summary.add("normal.txt", record_of(all(0)), std::nullopt);
  summary.add("moderate.txt", record_of(all(1)), std::nullopt);
  // Its answers would also make it Normal: if it were counted, Depression would show 2 of 3, or
  // 66.7 %, and not 1 of 2.
  RunRecord ended = record_of(all(0));
  ended.stopped = EarlyEnd{1, StopReason::input_ended, 0};
  summary.add("ended.txt", ended, std::nullopt);
  const std::string text = page_of(summary);
  EXPECT_NE(text.find("<caption>The three scales over the 2 complete records</caption>"),
            std::string::npos);
  // Depression: one Normal and one Moderate; Stress and Anxiety both Normal.
  EXPECT_NE(text.find("<tr><th scope='row'>Normal</th><td class='number'>1 (50.0 %)</td>"
                      "<td class='number'>2 (100.0 %)</td><td class='number'>2 (100.0 %)</td>"
                      "</tr>"),
            std::string::npos)
      << "a percentage over every record read, set-aside ones too";
  // Each item is answered 0 and 1, variance 0.5, and the totals are 0 and 14, variance 98. Alpha
  // is 14/13 × (1 - 14 × 0.5 / 98) = 14/13 × 13/14 = 1.
  EXPECT_NE(text.find("<th scope='row'>Cronbach’s alpha</th><td class='number'>1.000</td>"),
            std::string::npos);
}

/// Where each of `needles` is first found in `text`, in their order.
std::vector<std::size_t> places(const std::string& text, const std::vector<std::string>& needles) {
  std::vector<std::size_t> found;
  for (const std::string& needle : needles) {
    // Each needle is searched from the start of the text, not from the one before it, so a wrong
    // order shows in the positions returned. A needle that is absent gives npos.
    found.push_back(text.find(needle));
  }
  return found;
}

TEST(SummaryPage, TheScalesComeInTheOrderOfTheScreenAndTheRecordEverywhere) {
  StudySummary summary;
  // Depression is answered 1 then 2 and the other scales 2 then 1, so each of the scales varies
  // and has figures to show.
  summary.add("p1.txt", record_of(all(1), 2), std::nullopt);
  summary.add("p2.txt", record_of(all(2), 1), std::nullopt);
  const std::string text = page_of(summary);
  // Each group is one place where the scales are named in turn: the sections, the table heads, the
  // charts' bands, the pairs and the lists of items. Order is checked within a group, not between
  // groups.
  const std::vector<std::vector<std::string>> in_order{
      {"<section class='scale' id='depression'>", "<section class='scale' id='stress'>",
       "<section class='scale' id='anxiety'>"},
      {"<th scope='col'>Depression</th><th scope='col'>Stress</th><th scope='col'>Anxiety</th>"},
      {"data-scale='Depression' data-band='Normal'", "data-scale='Stress' data-band='Normal'",
       "data-scale='Anxiety' data-band='Normal'"},
      {"Depression and Stress", "Depression and Anxiety", "Stress and Anxiety"},
      {"<th scope='row'>Depression</th><td>Q3, Q5", "<th scope='row'>Stress</th><td>Q1, Q6",
       "<th scope='row'>Anxiety</th><td>Q2, Q4"},
  };
  for (const std::vector<std::string>& needles : in_order) {
    const std::vector<std::size_t> found = places(text, needles);
    // Needed beside the sort check: npos is the largest position, so a missing last needle would
    // still look sorted.
    EXPECT_EQ(std::ranges::count(found, std::string::npos), 0) << needles.front();
    EXPECT_TRUE(std::ranges::is_sorted(found)) << needles.front();
  }
}

TEST(SummaryPage, AStudyOfFewRecordsIsCautionedAndANegativeAlphaIsSaidToBeOne) {
  struct Case {
    int records;
    bool cautioned;
  };
  // 9 and 10 stand on the two sides of the limit: the caution is shown below ten records and gone
  // from ten on.
  for (const Case c : {Case{1, true}, Case{9, true}, Case{10, false}, Case{40, false}}) {
    StudySummary summary;
    for (int i = 0; i < c.records; ++i) {
      // There are only four different sets of answers, so from the fifth record on the name alone
      // keeps a record from being counted as a copy.
      RunRecord record = record_of(all(i % 4));
      record.respondent.first_name = "Resp" + std::to_string(i);  // each a record of its own
      summary.add("p" + std::to_string(i) + ".txt", record, std::nullopt);
    }
    const std::string text = page_of(summary);
    EXPECT_EQ(text.find("<p class='caution'>") != std::string::npos, c.cautioned) << c.records;
  }
  // Seven Depression items rise as the other seven fall: the items work against each other.
  StudySummary against;
  for (const std::int32_t x : {0, 1, 2}) {
    std::array<std::int32_t, kItemsPerScale> answers{};
    for (std::size_t i = 0; i < kItemsPerScale; ++i) {
      // Items 1 to 7 are x, items 8 to 13 are 3 - x, and the last stays 0, which makes the totals
      // 18, 19 and 20. With 3 - x in the last item too, each total would be 21 and alpha would
      // have no variance to divide by. Here the item variances add up to 13 and the total's is 1,
      // so alpha is 14/13 × (1 - 13), about -12.9.
      answers[i] = i < 7 ? x : (i == kItemsPerScale - 1 ? 0 : 3 - x);
    }
    against.add("p" + std::to_string(x) + ".txt", record_of(answers), std::nullopt);
  }
  const double alpha = *alpha_of(3, against.figures(Scale::Depression)).value;
  // Makes sure the study does what the words below are about, so a failure there is the page's and
  // not the example's.
  ASSERT_LT(alpha, 0);
  const std::string text = page_of(against);
  // The sign after the parenthesis is the typographic minus, not a hyphen.
  EXPECT_NE(text.find("Depression: alpha is negative (−"), std::string::npos);
  EXPECT_NE(text.find("do not hang together in this sample"), std::string::npos);
}

TEST(SummaryPage, NoFigureIsEverNaNOrAnEmptyCellHoweverFewTheRecords) {
  const auto with = [](int records) {
    StudySummary summary;
    for (int i = 0; i < records; ++i) {
      // Depression is the same in each record while the other scales alternate between 0 and 1.
      // The third record repeats the first and is counted as a copy, so three files still give two
      // complete records.
      summary.add("p" + std::to_string(i) + ".txt", record_of(all(1), i % 2), std::nullopt);
    }
    return page_of(summary);
  };
  for (const int records : {0, 1, 2, 3}) {
    const std::string text = with(records);
    // These are searched in the whole page, its prose included, so a word such as "information" in
    // the page's text would fail the test as well.
    for (const std::string_view wrong : {"nan", "inf", "<td class='number'></td>", "<td></td>"}) {
      EXPECT_EQ(text.find(wrong), std::string::npos) << records << " records: " << wrong;
    }
  }
  // The three reasons differ: no record at all, too few for a spread, and enough records but no
  // variation.
  EXPECT_NE(with(0).find("none: no complete record"), std::string::npos);
  EXPECT_NE(with(1).find("none: fewer than 2 complete records"), std::string::npos);
  // Two records that differ but in Depression: its items are answered alike, its score never
  // varies.
  EXPECT_NE(with(2).find("none: every complete record answers Q3 alike"), std::string::npos);
  EXPECT_NE(with(2).find("none: every complete record has the same Depression score"),
            std::string::npos);
}

// A correlation with a scale whose score never varies has no value, and the words name that
// scale, whichever of the two it is.
TEST(SummaryPage, ACorrelationWithAScaleThatNeverVariesNamesThatScale) {
  // Returns only the section on the scales' correlations, as the same words can stand in a scale's
  // own section. With false, Depression stays at 1 and the others go 0, 1, 2; with true it is the
  // other way round.
  const auto between = [](bool depression_varies) {
    StudySummary summary;
    for (int x = 0; x < 3; ++x) {
      summary.add("p" + std::to_string(x) + ".txt",
                  depression_varies ? record_of(all(x), 1) : record_of(all(1), x), std::nullopt);
    }
    const std::string text = page_of(summary);
    const std::size_t section = text.find("<section id='between'>");
    return text.substr(section, text.find("</section>", section) - section);
  };
  // The row from the pair's name to its end. A pair that is not in the table gives an empty
  // string, in which no reason is found.
  const auto cell = [](const std::string& table, const std::string& pair) {
    const std::size_t row = table.find(pair + "</th>");
    return row == std::string::npos ? std::string()
                                    : table.substr(row, table.find("</tr>", row) - row);
  };
  const std::string none = "none: every complete record has the same ";
  const std::string steady_depression = between(false);
  EXPECT_NE(cell(steady_depression, "Depression and Stress").find(none + "Depression score"),
            std::string::npos)
      << steady_depression;
  EXPECT_NE(cell(steady_depression, "Depression and Anxiety").find(none + "Depression score"),
            std::string::npos);
  // Stress and Anxiety rise together here, so this pair has a value although Depression is steady.
  EXPECT_EQ(cell(steady_depression, "Stress and Anxiety").find("none"), std::string::npos);
  const std::string steady_others = between(true);
  EXPECT_NE(cell(steady_others, "Depression and Stress").find(none + "Stress score"),
            std::string::npos)
      << steady_others;
  EXPECT_NE(cell(steady_others, "Depression and Anxiety").find(none + "Anxiety score"),
            std::string::npos);
  // Neither scale of this pair varies; the reason names the first of the two.
  EXPECT_NE(cell(steady_others, "Stress and Anxiety").find(none + "Stress score"),
            std::string::npos);
}

// The names given are listed up to twenty; beyond, how many more there were.
TEST(SummaryPage, TheNamesGivenAreListedUpToTwentyAndTheRestCounted) {
  // 20 and 21 are the two sides of the limit. Each ending runs on into the next sentence, so
  // anything extra between the last name and that sentence fails.
  const struct {
    int given;
    std::string_view ending;
  } cases[] = {
      {1, "<span class='file'>n1.txt</span>. No respondent"},
      {20, "<span class='file'>n20.txt</span>. No respondent"},
      {21, "<span class='file'>n20.txt</span>, and 1 more names given. No respondent"},
      {45, "<span class='file'>n20.txt</span>, and 25 more names given. No respondent"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    std::vector<std::string> names;
    for (int i = 1; i <= c.given; ++i) {
      names.push_back("n" + std::to_string(i) + ".txt");
    }
    // The names are those given to the run and need no records behind them.
    const std::string text = page_of(StudySummary(names));
    const std::size_t read = text.find("<p class='read'>Read: ");
    ASSERT_NE(read, std::string::npos);
    const std::string line = text.substr(read, text.find("</p>", read) - read);
    EXPECT_NE(line.find(c.ending), std::string::npos) << line;
    // Narrowed to the one paragraph and checked in each case: from 21 names on, the twenty-first
    // may be counted but not written out.
    EXPECT_EQ(line.find("n21.txt"), std::string::npos) << line;
  }
}

TEST(SummaryPage, EveryFileGivenIsOnThePageAndTheCountsAddUpToThem) {
  // The names given are a folder and a file, but the counts below are of files: 1 complete, 1
  // copy, 2 unread and 2 left out make 6.
  StudySummary summary({"study", "missing.txt"});
  summary.add("study/p1.txt", record_of(all(1)), std::nullopt);
  // Equal to p1.txt in all but its file name, so it counts as a copy and not as a second complete
  // record.
  summary.add("study/p2.txt", record_of(all(1)), std::nullopt);
  summary.unread("study/notes.txt", "not a result file (line 1: ...); left out");
  summary.unread("missing.txt", "No such file or directory");
  summary.left_out("study/p3.txt",
                   "empty: a save under way, or one that never finished; no "
                   "record in it; left out");
  summary.left_out("study/plan.doc", "left out, not named *.txt");
  const std::string text = page_of(summary);
  EXPECT_NE(text.find("<p class='read'>Read: <span class='file'>study</span>, <span "
                      "class='file'>missing.txt</span>."),
            std::string::npos);
  for (const std::string_view row :
       {"<tr><td><span class='file'>study/notes.txt</span></td><td>could not be read</td>",
        "<tr><td><span class='file'>missing.txt</span></td><td>could not be read</td>",
        "<tr><td><span class='file'>study/p3.txt</span></td><td>left out</td><td>empty: a save",
        "<tr><td><span class='file'>study/plan.doc</span></td><td>left out</td><td>left out, "
        "not named *.txt</td>"}) {
    EXPECT_NE(text.find(row), std::string::npos) << row;
  }
  // The "<" after each number ends it, so an expected 1 does not match 12.
  for (const std::string_view count :
       {"Complete records</th><td class='number'>1<",
        "Files whose record was counted already</th><td class='number'>1<",
        "Files and names that could not be read</th><td class='number'>2<",
        "Files left out</th><td class='number'>2<", "In all</th><td class='number'>6<"}) {
    EXPECT_NE(text.find(count), std::string::npos) << count;
  }
}

TEST(SummaryPage, TheRecordsAtEachScoreAreFoldedAwayAndTheHistogramHasACountAxis) {
  StudySummary summary;
  for (int i = 0; i < 7; ++i) {
    // Depression is 14 in each record, which puts all seven in one column. The other scales take
    // four different scores in turn, so their columns are lower.
    RunRecord record = record_of(all(1), i % 4);
    // From the fifth record on the answers repeat, and the name keeps these from being copies.
    record.respondent.first_name = "Resp" + std::to_string(i);
    summary.add("p" + std::to_string(i) + ".txt", record, std::nullopt);
  }
  const std::string text = page_of(summary);
  // Closed by default, saying what it holds.
  EXPECT_NE(text.find("<details>\n<summary>Depression scores as a table: the complete records "
                      "at each score, 0 to 42, and its band</summary>\n<table class='histogram'>"),
            std::string::npos);
  EXPECT_EQ(text.find("<details open"), std::string::npos);
  // Seven records at one Depression score: ticks of whole numbers, 0 to 8 in steps of 2.
  const std::size_t section = text.find("<section class='scale' id='depression'>");
  // The other histograms have axes of their own: their tallest column is 2, with a tick at 1,
  // which the last check below would trip over.
  const std::string depression = text.substr(section, text.find("</section>", section) - section);
  for (const std::string_view tick :
       {"data-count='0'", "data-count='2'", "data-count='4'", "data-count='6'", "data-count='8'"}) {
    EXPECT_NE(depression.find(tick), std::string::npos) << tick;
  }
  // Seven records need seven steps of 1, more than five, so the step is 2 and the axis ends at 8,
  // the first tick to reach 7.
  EXPECT_EQ(depression.find("data-count='10'"), std::string::npos);
  EXPECT_EQ(depression.find("data-count='1'"), std::string::npos);
}

// The count axis marks 0 to the tallest column or just above it, in steps of 1, 2 or 5 times a
// power of ten, at most five steps: the smallest step that reaches it.
TEST(SummaryPage, TheCountAxisReachesTheTallestColumnInTheFewestStepsOfOneTwoOrFive) {
  // For 11, steps of 2 would need six, so the step is 5 and the axis ends at 15. For 26, steps of
  // 5 would also need six, so it is 10 and ends at 30. 5 and 10 are reached exactly, in five
  // steps.
  const struct {
    int tallest;
    std::vector<int> ticks;
  } cases[] = {
      {1, {0, 1}},          {5, {0, 1, 2, 3, 4, 5}}, {6, {0, 2, 4, 6}}, {10, {0, 2, 4, 6, 8, 10}},
      {11, {0, 5, 10, 15}}, {26, {0, 10, 20, 30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tallest);
    StudySummary summary;
    for (int i = 0; i < c.tallest; ++i) {
      // The answers are the same in each record, so all fall on one Depression score and the
      // column is as tall as the number of records.
      RunRecord record = record_of(all(1));
      record.respondent.first_name = "Resp" + std::to_string(i);  // no copy of another
      summary.add("p" + std::to_string(i) + ".txt", record, std::nullopt);
    }
    const std::string text = page_of(summary);
    const std::size_t section = text.find("<section class='scale' id='depression'>");
    const std::string depression = text.substr(section, text.find("</section>", section) - section);
    std::vector<int> ticks;
    const std::string_view mark = "data-count='";
    for (std::size_t at = depression.find(mark); at != std::string::npos;
         at = depression.find(mark, at + 1)) {
      // stoi stops at the closing quote, so the rest of the page after the number does no harm.
      ticks.push_back(std::stoi(depression.substr(at + mark.size())));
    }
    EXPECT_EQ(ticks, c.ticks);
  }
}

/// The numbers in `svg`'s attribute `name` of each element that starts with `element`.
std::vector<double> attributes(const std::string& svg, std::string_view element,
                               std::string_view name) {
  // An element without the attribute is passed over and leaves no gap, so the result can be
  // shorter than the number of elements; the caller checks the sizes before pairing two lists.
  std::vector<double> values;
  for (std::size_t at = 0; (at = svg.find(element, at)) != std::string::npos; ++at) {
    const std::size_t end = svg.find('>', at);
    // The space before the name keeps "x" from matching the end of a longer name, and the "='"
    // after it keeps it from matching "x1".
    const std::size_t value = svg.find(" " + std::string(name) + "='", at);
    // An attribute found past the end of this element belongs to a later one. A missing attribute
    // gives npos, which is past the end too.
    if (value < end) {
      // The 3 counts the space, the equals sign and the quote around the name; stod stops at the
      // closing quote.
      values.push_back(std::stod(svg.substr(value + name.size() + 3)));
    }
  }
  return values;
}

TEST(SummaryPage, NoBandsLimitOrShadeEdgeFallsOnAColumn) {
  StudySummary summary;
  summary.add("p1.txt", record_of(all(1), 1), std::nullopt);
  const std::string text = page_of(summary);
  for (const Scale scale : kResultOrder) {
    const std::string id = "<section class='scale' id='" + lowercase(name_of(scale)) + "'>";
    const std::size_t section = text.find(id);
    // Ends at the first closing svg tag after the section's histogram begins, so the shapes of the
    // next scale's chart stay out.
    const std::string svg =
        text.substr(section, text.find("</svg>", text.find("histogram", section)) - section);
    const std::vector<double> xs = attributes(svg, "<rect class='score'", "x");
    const std::vector<double> widths = attributes(svg, "<rect class='score'", "width");
    // One column for each score from 0 to the top one, those with no record included; an empty
    // list would let the loops below pass unused.
    ASSERT_EQ(xs.size(), static_cast<std::size_t>(kTopScore + 1));
    std::vector<double> edges = attributes(svg, "<line class='limit'", "x1");
    for (const double x : attributes(svg, "<rect class='band-area'", "x")) {
      edges.push_back(x);
    }
    // One limit fewer than there are bands, plus the left edge of each band's shaded area.
    ASSERT_EQ(edges.size(), 2 * kBandCount - 1);
    for (const double edge : edges) {
      for (std::size_t i = 0; i < xs.size(); ++i) {
        // Both ends of the column count, so an edge that merely touches it fails as well.
        EXPECT_FALSE(edge >= xs[i] && edge <= xs[i] + widths[i])
            << name_of(scale) << ": an edge at " << edge << " on the column of " << i;
      }
    }
  }
}

TEST(SummaryPage, ANameFromAFileIsTextAndNothingElse) {
  StudySummary summary;
  RunRecord ended = record_of(all(0));
  ended.stopped = EarlyEnd{1, StopReason::input_ended, 0};
  // Two different lists are tried, a record set aside here and a file that could not be read
  // below, since each writes names of its own.
  summary.add("<script>alert(1)</script>.txt", ended, std::nullopt);
  summary.unread("\"><img src=x onerror=alert(2)>.txt", "No such file or directory");
  std::ostringstream page;
  write_summary_page(page, summary);
  const std::string text = page.str();
  // Looks through the whole page, so it also holds that the page has no script element of its own.
  EXPECT_EQ(text.find("<script"), std::string::npos);
  EXPECT_EQ(text.find("<img"), std::string::npos);
  EXPECT_NE(text.find("&lt;script&gt;alert(1)&lt;/script&gt;.txt"), std::string::npos);
  // The quote is escaped along with the angle brackets, so a name cannot close an attribute's
  // value either.
  EXPECT_NE(text.find("&quot;&gt;&lt;img src=x onerror=alert(2)&gt;.txt"), std::string::npos);
}

TEST(SummaryPage, AnAmpersandInANameIsWrittenAsOne) {
  StudySummary summary;
  // The name itself holds the four characters of an entity. Its ampersand has to be escaped like
  // any other, not taken for one that was escaped already.
  summary.unread("a&lt;b.txt", "not a result file (line 1: ...); left out");
  std::ostringstream page;
  write_summary_page(page, summary);
  EXPECT_NE(page.str().find(">a&amp;lt;b.txt<"), std::string::npos)
      << "shown in a browser as a<b.txt";
}

// Names that differ only by a tab, a line end, a form feed or a second space, or by bytes that
// are not UTF-8, show as different names, each as a diagnostic line shows it; a direction mark
// reorders nothing; and the page stays UTF-8 whatever the names.
TEST(SummaryPage, NamesThatDifferShowDifferentlyAndThePageStaysText) {
  // Each pair is a name and its form on the page, where &#39; is an apostrophe. Control characters
  // appear as backslash escapes, a byte that is not UTF-8 in octal, so 0xFF is \377, and the bytes
  // E2 80 AE as the code point they encode, U+202E. The two names with plain spaces are shown as
  // they are.
  const std::vector<std::pair<std::string, std::string>> names{
      {"a\tb.txt", "$&#39;a\\tb.txt&#39;"},
      {"a\nb.txt", "$&#39;a\\nb.txt&#39;"},
      {"a\rb.txt", "$&#39;a\\rb.txt&#39;"},
      {"a\fb.txt", "$&#39;a\\fb.txt&#39;"},
      {"a  b.txt", "a  b.txt"},
      {"a b.txt", "a b.txt"},
      {"\xFF.txt", "$&#39;\\377.txt&#39;"},
      {"\xFE.txt", "$&#39;\\376.txt&#39;"},
      {"p1\xE2\x80\xAEtxt.exe", "$&#39;p1\\u202Etxt.exe&#39;"},
  };
  StudySummary summary;
  RunRecord ended = record_of(all(0));
  ended.stopped = EarlyEnd{1, StopReason::input_ended, 0};
  for (const auto& [name, shown] : names) {
    summary.add(name, ended, std::nullopt);
  }
  std::ostringstream page;
  write_summary_page(page, summary);
  const std::string text = page.str();
  for (const auto& [name, shown] : names) {
    // The closing tag right after the name makes this an exact match, so the names with one and
    // with two spaces cannot stand in for each other.
    EXPECT_NE(text.find("<tr><td><span class='file'>" + shown + "</span></td>"), std::string::npos)
        << shown;
  }
  EXPECT_TRUE(utf16_exact(text).has_value()) << "the page is not UTF-8 throughout";
  EXPECT_EQ(text.find("\xE2\x80\xAE"), std::string::npos) << "a raw direction mark";
  // Both spaces are in the page's bytes, but HTML shows a run of spaces as one unless the style
  // keeps them.
  EXPECT_NE(text.find(".file { white-space: pre-wrap; }"), std::string::npos)
      << "a browser folds the second space away";
}

// Each limit drawn on a histogram is named by the band that begins there.
TEST(SummaryPage, EachBandLimitIsNamedByTheBandItBegins) {
  StudySummary summary;
  summary.add("p1.txt", record_of(all(1), 1), std::nullopt);
  std::ostringstream page;
  write_summary_page(page, summary);
  const std::string text = page.str();
  int limits = 0;
  for (std::size_t at = 0;
       (at = text.find("<line class='limit' data-from='", at)) != std::string::npos; ++at) {
    const std::size_t from = at + std::string_view("<line class='limit' data-from='").size();
    // The score at which the band begins, read up to the closing quote.
    const int score = std::stoi(text.substr(from));
    // The label is the first text element after the line; the 2 steps over the quote and bracket
    // that end its opening tag.
    const std::size_t label = text.find("'>", text.find("<text", from)) + 2;
    const std::string named = text.substr(label, text.find("</text>", label) - label);
    constexpr std::string_view kSection = "<section class='scale' id='";
    // Searching backwards finds the nearest section start before the limit, which is the section
    // the limit is drawn in.
    const std::size_t section = text.rfind(kSection, at) + kSection.size();
    const std::string scale = text.substr(section, text.find('\'', section) - section);
    const Scale which = scale == "depression" ? Scale::Depression
                        : scale == "anxiety"  ? Scale::Anxiety
                                              : Scale::Stress;
    EXPECT_EQ(named, name_of(classify(which, score))) << scale << " at " << score;
    // Together with the check above this fixes the limit exactly: the score is in the named band
    // and the one below it is not.
    EXPECT_NE(named, name_of(classify(which, score - 1))) << scale << " at " << score;
    ++limits;
  }
  // The lowest band begins at the axis's start and has no limit line, so each scale has one fewer
  // than its bands. The count also fails if the search above found no lines.
  EXPECT_EQ(limits, 3 * (static_cast<int>(kBandCount) - 1));
}

TEST(SummaryPage, TheSameRecordsGiveTheSameBytes) {
  // Builds the study afresh on each call, so equal bytes do not come from a summary that was kept
  // between the two.
  const auto page_of = [] {
    StudySummary summary;
    // Seconds since 1970: 1797170722 is 20800 days and 50722 seconds, which is 14:05:22 UTC on 13
    // December 2026. The second record is 78 seconds later, on the same day.
    summary.add("p1.txt", record_of(all(2), 1), 1'797'170'722);
    summary.add("p2.txt", record_of(all(3), 2), 1'797'170'800);
    std::ostringstream page;
    write_summary_page(page, summary);
    return page.str();
  };
  const std::string first = page_of();
  EXPECT_EQ(first, page_of());
  EXPECT_NE(first.find("2026-12-13T"), std::string::npos) << "the saved times, not the page's";
}

}  // namespace
}  // namespace vesk42
