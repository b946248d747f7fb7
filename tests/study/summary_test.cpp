// The summary's figures for small studies worked out by hand, and the page's words for them.
#include "study/summary.hpp"

#include <gtest/gtest.h>
#include <sstream>
#include <utility>
#include <vector>

#include "text/utf16.hpp"
#include "questionnaire/scoring.hpp"
#include "questionnaire/severity.hpp"
#include "study/summary_page.hpp"

namespace vesk42 {
namespace {

/// A complete record whose Depression items are answered `depression` (item by item), and whose
/// other items are all `others`.
RunRecord record_of(const std::array<std::int32_t, kItemsPerScale>& depression,
                    std::int32_t others = 0) {
  RunRecord record;
  record.answers.fill(others);
  const auto items = items_of(Scale::Depression);
  for (std::size_t i = 0; i < items.size(); ++i) {
    record.answers[static_cast<std::size_t>(items[i] - 1)] = depression[i];
  }
  record.scores = score(record.answers);
  return record;
}

std::array<std::int32_t, kItemsPerScale> all(std::int32_t answer) {
  std::array<std::int32_t, kItemsPerScale> answers{};
  answers.fill(answer);
  return answers;
}

TEST(StudySummary, ThreeRecordsOfOneAnswerEach) {
  // Depression scores 0, 14 and 28: Normal, Moderate, Extremely Severe.
  StudySummary summary;
  for (const std::int32_t answer : {0, 1, 2}) {
    summary.add("p" + std::to_string(answer) + ".txt", record_of(all(answer), answer), answer);
  }
  const ScaleFigures& depression = summary.figures(Scale::Depression);
  EXPECT_EQ(depression.bands, (std::array<std::int64_t, kBandCount>{1, 0, 1, 0, 1}));
  EXPECT_EQ(depression.histogram[0], 1);
  EXPECT_EQ(depression.histogram[14], 1);
  EXPECT_EQ(depression.histogram[28], 1);
  const Spread spread = *summary.spread(Scale::Depression);
  EXPECT_DOUBLE_EQ(spread.mean, 14.0);
  EXPECT_DOUBLE_EQ(*spread.standard_deviation, 14.0);  // sqrt((196 + 0 + 196) / 2)
  EXPECT_DOUBLE_EQ(spread.median, 14.0);
  EXPECT_DOUBLE_EQ(spread.lower_quartile, 7.0);   // halfway between 0 and 14
  EXPECT_DOUBLE_EQ(spread.upper_quartile, 21.0);  // halfway between 14 and 28
  // Every item rises and falls with its scale: as consistent as a scale can be.
  EXPECT_DOUBLE_EQ(*summary.alpha(Scale::Depression), 1.0);
  EXPECT_EQ(summary.earliest_saved(), 0);
  EXPECT_EQ(summary.latest_saved(), 2);
}

TEST(StudySummary, AlphaOfTwoRecordsWorkedOutByHand) {
  // Item 1: 3 and 1 (variance 2); the other 13: 0 and 1 (0.5 each); totals 3 and 14 (60.5).
  // alpha = 14/13 * (1 - (2 + 6.5) / 60.5) = 0.92562, as statistics.variance gives it too.
  std::array<std::int32_t, kItemsPerScale> first = all(0);
  first[0] = 3;
  StudySummary summary;
  summary.add("a.txt", record_of(first), std::nullopt);
  summary.add("b.txt", record_of(all(1)), std::nullopt);
  EXPECT_NEAR(*summary.alpha(Scale::Depression), 0.9256198347107438, 1e-12);
  // The other scales never vary: no alpha for them.
  EXPECT_FALSE(summary.alpha(Scale::Anxiety));
}

TEST(StudySummary, RecordsSetAsideAreInNoFigure) {
  StudySummary summary;
  summary.add("whole.txt", record_of(all(1)), std::nullopt);
  RunRecord ended = record_of(all(3));
  ended.stopped = EarlyEnd{5, StopReason::input_ended, 0};
  summary.add("ended.txt", ended, std::nullopt);
  RunRecord off = record_of(all(2));
  off.answers[0] = 7;
  off.answers[40] = -1;
  off.scores = score(off.answers);
  summary.add("off.txt", off, std::nullopt);
  summary.unread("broken.txt", "not a result file (line 1: ...); left out");

  EXPECT_EQ(summary.records(), 3);
  EXPECT_EQ(summary.complete(), 1);
  EXPECT_EQ(summary.ended_early(), 1);
  EXPECT_EQ(summary.off_the_legend(), 1);
  EXPECT_EQ(summary.figures(Scale::Depression).histogram[14], 1);
  EXPECT_EQ(summary.figures(Scale::Depression).sum, 14);
  ASSERT_EQ(summary.set_aside().size(), 2U);
  EXPECT_EQ(summary.set_aside()[0].stopped_at, 5);
  EXPECT_EQ(summary.set_aside()[1].out_of_range, (std::vector<int>{1, 41}));
  // One complete record: a mean and a median, but no spread or alpha to speak of.
  EXPECT_FALSE(summary.spread(Scale::Depression)->standard_deviation);
  EXPECT_FALSE(summary.alpha(Scale::Depression));
}

TEST(SummaryPage, PercentagesAreOfTheCompleteRecordsAndSaySo) {
  StudySummary summary;
  summary.add("normal.txt", record_of(all(0)), std::nullopt);
  summary.add("moderate.txt", record_of(all(1)), std::nullopt);
  RunRecord ended = record_of(all(0));
  ended.stopped = EarlyEnd{1, StopReason::input_ended, 0};
  summary.add("ended.txt", ended, std::nullopt);
  std::ostringstream page;
  write_summary_page(page, summary);
  const std::string text = page.str();
  EXPECT_NE(text.find("<caption>Depression bands, of the 2 complete records</caption>"),
            std::string::npos);
  EXPECT_NE(text.find("<tr><th scope='row'>Normal</th><td class='number'>1</td>"
                      "<td class='number'>50.0 %</td></tr>"),
            std::string::npos)
      << "a percentage over every record read, set-aside ones too";
  EXPECT_NE(text.find("<th scope='row'>Cronbach's alpha</th><td class='number'>1.000</td>"),
            std::string::npos);
}

TEST(SummaryPage, ANameFromAFileIsTextAndNothingElse) {
  StudySummary summary;
  RunRecord ended = record_of(all(0));
  ended.stopped = EarlyEnd{1, StopReason::input_ended, 0};
  summary.add("<script>alert(1)</script>.txt", ended, std::nullopt);
  summary.unread("\"><img src=x onerror=alert(2)>.txt", "No such file or directory");
  std::ostringstream page;
  write_summary_page(page, summary);
  const std::string text = page.str();
  EXPECT_EQ(text.find("<script"), std::string::npos);
  EXPECT_EQ(text.find("<img"), std::string::npos);
  EXPECT_NE(text.find("&lt;script&gt;alert(1)&lt;/script&gt;.txt"), std::string::npos);
  EXPECT_NE(text.find("&quot;&gt;&lt;img src=x onerror=alert(2)&gt;.txt"), std::string::npos);
}

TEST(SummaryPage, AnAmpersandInANameIsWrittenAsOne) {
  StudySummary summary;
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
    EXPECT_NE(text.find("<tr><td><span class='file'>" + shown + "</span></td>"), std::string::npos)
        << shown;
  }
  EXPECT_TRUE(utf16_exact(text).has_value()) << "the page is not UTF-8 throughout";
  EXPECT_EQ(text.find("\xE2\x80\xAE"), std::string::npos) << "a raw direction mark";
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
    const int score = std::stoi(text.substr(from));
    const std::size_t label = text.find("'>", text.find("<text", from)) + 2;
    const std::string named = text.substr(label, text.find("</text>", label) - label);
    const std::size_t section = text.rfind("<section id='", at);
    const std::string scale =
        text.substr(section + 13, text.find('\'', section + 13) - section - 13);
    const Scale which = scale == "depression" ? Scale::Depression
                        : scale == "anxiety"  ? Scale::Anxiety
                                              : Scale::Stress;
    EXPECT_EQ(named, name_of(classify(which, score))) << scale << " at " << score;
    EXPECT_NE(named, name_of(classify(which, score - 1))) << scale << " at " << score;
    ++limits;
  }
  EXPECT_EQ(limits, 3 * (static_cast<int>(kBandCount) - 1));
}

TEST(SummaryPage, TheSameRecordsGiveTheSameBytes) {
  const auto page_of = [] {
    StudySummary summary;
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
