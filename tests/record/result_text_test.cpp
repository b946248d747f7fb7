// The result file's text: layout, labels, answers and scores.
#include "record/result_text.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace vesk42 {
namespace {

// The scores are set by hand and are not the sums of these answers, so the tests show that the
// writer prints what the record holds and does not recompute it. 30064771058 is 14 times
// 2147483647, the highest score 14 answers can reach, and does not fit 32 bits.
RunRecord sample_record() {
  RunRecord record;
  record.respondent = {"Orsolya", "Brenneck", "07/03/2026"};
  for (std::size_t i = 0; i < record.answers.size(); ++i) {
    record.answers[i] = static_cast<std::int32_t>(i % 4);
  }
  record.scores[Scale::Depression] = 21;
  record.scores[Scale::Stress] = -3;
  record.scores[Scale::Anxiety] = 30064771058;
  return record;
}

std::string text_of(const RunRecord& record) {
  std::ostringstream out;
  write_result_text(out, record);
  return out.str();
}

// A last line without a line end still counts, while a line end after it would add no line. The
// number of lines alone therefore cannot show whether the text ends in one.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

// The 105 lines are the identity, 42 pairs of a space line and an item, two empty lines, the
// introduction to the scores, 16 lines of results and the closing line.
TEST(ResultText, HasTheFixedLayoutOf105Lines) {
  const std::string text = text_of(sample_record());
  const auto lines = lines_of(text);
  ASSERT_EQ(lines.size(), 105u);
  EXPECT_EQ(lines[0], "Orsolya\tBrenneck\t07/03/2026");
  EXPECT_EQ(lines[1], " ");
  EXPECT_EQ(lines[2], " Q1: I found myself getting upset by quite trival things\t0");
  EXPECT_EQ(lines[83], " ");
  EXPECT_EQ(lines[84], " Q42: I found it difficult to work up the initiative to do things\t1");
  EXPECT_EQ(lines[85], "");
  EXPECT_EQ(lines[86], "");
  EXPECT_EQ(lines[87], "Orsolya\t Your test results are as follows:");
  const std::vector<std::string> results(lines.begin() + 88, lines.begin() + 104);
  EXPECT_EQ(results,
            (std::vector<std::string>{"", " ", "", "Your Depression scale result is 21",        //
                                      "", " ", "", "Your Stress scale result is -3",            //
                                      "", " ", "", "Your Anxiety scale result is 30064771058",  //
                                      "", "", "", ""}));
  EXPECT_EQ(lines[104],
            "Thank you for completing the VESK-42  v2 (designed by the vesk42 project, 2026)");
  // Needed because lines_of gives the same lines whether or not a line end follows the last one.
  EXPECT_EQ(text.back(), ')');
}

TEST(ResultText, TheShortestRecordIsWorkedOutAsItIsWritten) {
  // Every word empty, every answer and score 0: the room the check before the first question
  // sets aside, worked out without writing it.
  std::ostringstream text;
  // An empty record has no early end, so its 105 lines with nothing after the last hold 104 line
  // ends. A change to the layout must change both worked-out figures with it.
  write_result_text(text, RunRecord{});
  EXPECT_EQ(shortest_result_size(), text.str().size());
  EXPECT_EQ(static_cast<std::size_t>(std::ranges::count(text.str(), '\n')), kResultLineEnds);
}

TEST(ResultText, EveryItemLineHoldsLabelTabAndAnswer) {
  RunRecord record = sample_record();
  // Indexes 2, 15 and 35 are items 3, 16 and 36, whose wordings end with a space.
  record.answers[2] = -1;
  record.answers[15] = 5;
  record.answers[35] = -2147483647 - 1;
  const auto lines = lines_of(text_of(record));
  ASSERT_EQ(lines.size(), 105u);
  // The trailing spaces of items 3, 16 and 36 stand just before the tab.
  EXPECT_EQ(lines[6], " Q3: I couldn't seem to experience any positive feeling at all \t-1");
  EXPECT_EQ(lines[32], " Q16: I felt I had lost interest in just about everything \t5");
  EXPECT_EQ(lines[72], " Q36: I felt terrified \t-2147483648");
  // Item n is at index 2n and its space line just before: 2 and 1 for Q1, 84 and 83 for Q42.
  for (int n = 1; n <= 42; ++n) {
    const std::string& label = lines[static_cast<std::size_t>(2 * n)];
    EXPECT_TRUE(label.starts_with(" Q" + std::to_string(n) + ": ")) << label;
    EXPECT_EQ(lines[static_cast<std::size_t>(2 * n - 1)], " ");
  }
}

TEST(ResultText, KeepsIdentityWordsByteForByte) {
  RunRecord record = sample_record();
  // The length is given because a string built from a plain literal would stop at the zero byte.
  // The empty last name leaves two tabs side by side, which makes 7 + 1 + 0 + 1 + 3 + 1 = 13 bytes
  // with the line end.
  record.respondent = {std::string("Z\xC3\xA9lie\x01", 7), "", std::string("a\0b", 3)};
  const std::string text = text_of(record);
  EXPECT_EQ(text.substr(0, 13), std::string("Z\xC3\xA9lie\x01\t\ta\0b\n", 13));
}

TEST(ResultText, HoldsNoSeverityBands) {
  const std::string text = text_of(sample_record());
  // The search is case-sensitive: "Depression" does stand in the score line, so only the form in
  // capitals is ruled out.
  for (const char* word : {"Normal", "Mild", "Moderate", "Severe", "DEPRESSION"}) {
    EXPECT_EQ(text.find(word), std::string::npos) << word;
  }
}

}  // namespace
}  // namespace vesk42
