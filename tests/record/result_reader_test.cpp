// Saved results read back: what the program writes comes back whole, with LF or CR LF, and a file
// that is not a whole, consistent result is named by its line and its fault.
#include "record/result_reader.hpp"

#include <gtest/gtest.h>
#include <initializer_list>
#include <sstream>
#include <utility>

#include "record/result_text.hpp"

namespace vesk42 {
namespace {

// The i % 4 pattern gives item n the answer (n - 1) % 4, so Q2 holds 1, Q40 holds 3 and Q42 holds
// 1; the broken cases below quote these values. Q7's 2147483647 lifts the Anxiety sum to
// 2147483670, past 32 bits, so each round trip also covers a score wider than an answer.
RunRecord a_record() {
  RunRecord record;
  record.respondent = {"Ilka", "Varnsdottir", "13/12/2026"};
  for (std::size_t i = 0; i < record.answers.size(); ++i) {
    record.answers[i] = static_cast<std::int32_t>(i % 4);
  }
  record.answers[5] = -1;
  record.answers[6] = 2147483647;
  // Scored after the two special answers are set: the reader compares the scores with the answers
  // and refuses a text where they disagree.
  record.scores = score(record.answers);
  return record;
}

std::string text_of(const RunRecord& record) {
  std::ostringstream out;
  write_result_text(out, record);
  return out.str();
}

// The written text has no line end after its last line, so the converted one has none either. Text
// that already holds CR LF would get a second CR.
std::string with_crlf(const std::string& text) {
  std::string converted;
  for (const char c : text) {
    converted += c == '\n' ? "\r\n" : std::string(1, c);
  }
  return converted;
}

// Leaves out `stopped`; the early-end test compares that field itself.
void expect_same(const RunRecord& got, const RunRecord& want) {
  EXPECT_EQ(got.respondent.first_name, want.respondent.first_name.view());
  EXPECT_EQ(got.respondent.last_name, want.respondent.last_name.view());
  EXPECT_EQ(got.respondent.date, want.respondent.date.view());
  EXPECT_EQ(got.answers, want.answers);
  EXPECT_EQ(got.scores, want.scores);
}

TEST(ResultReader, ReadsBackWhatTheProgramWritesWithEitherLineEnd) {
  const RunRecord record = a_record();
  for (const std::string& text : {text_of(record), with_crlf(text_of(record))}) {
    // A fresh record for each variant, so values left by the LF pass cannot hide something the CR
    // LF pass failed to read.
    RunRecord read;
    const auto error = read_result_text(text, read);
    ASSERT_FALSE(error) << error->line << ": " << error->what;
    expect_same(read, record);
  }
}

TEST(ResultReader, TakesAnyDesignCreditAndNamesAsStored) {
  RunRecord record = a_record();
  // A leading equals sign, a quote and a comma, text in UTF-8, and a lone 0xFF byte that is no
  // UTF-8 at all: the reader has to hand back the bytes unchanged.
  record.respondent = {"=Z\xC3\xB6\"e,", "\xE6\x9D\xB1", "\xFF"};
  std::string text = text_of(record);
  const std::string credit(kDesignCredit);
  // Were the credit not in the text, find would give npos and replace would throw, so the test
  // cannot pass with nothing changed.
  text.replace(text.find(credit), credit.size(), "made by another clinic's program, 2031");
  RunRecord read;
  ASSERT_FALSE(read_result_text(text, read));
  expect_same(read, record);
}

TEST(ResultReader, OneLineEndAfterTheClosingLineIsNoFault) {
  RunRecord read;
  EXPECT_FALSE(read_result_text(text_of(a_record()) + "\r\n", read));
}

struct Broken {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters and
  // digits.
  std::string name;
  /// Spoils a good text.
  std::function<void(std::string&)> spoil;
  // The 1-based line on which the reader must report the fault.
  int line;
  std::string what;
};

void PrintTo(const Broken& c, std::ostream* os) {
  *os << c.name;
}

// Changes the first occurrence only. A missing `from` is reported as a failure, but ASSERT leaves
// just this function: the caller goes on with the text unspoiled.
void replace(std::string& text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

// Stays above kBroken, which copies it: objects with dynamic initialization in one file are built
// in the order they are defined.
const std::string kEnds =
    "the result ends before this line; a whole one ends with its closing line";

const Broken kBroken[] = {
    {"Empty", [](std::string& t) { t.clear(); }, 1,
     "not a first name, a last name and a date separated by tabs"},
    {"IdentityWithTwoFields", [](std::string& t) { replace(t, "Varnsdottir\t", ""); }, 1,
     "not a first name, a last name and a date separated by tabs"},
    {"IdentityWithFourFields",
     [](std::string& t) { replace(t, "13/12/2026\n", "13/12/2026\tx\n"); }, 1,
     "not a first name, a last name and a date separated by tabs"},
    {"TruncatedAmongTheItems", [](std::string& t) { t.resize(t.find(" Q20: ")); }, 41, kEnds},
    {"TruncatedInTheMiddleOfALine", [](std::string& t) { t.resize(t.find("Q20: ") + 3); }, 41,
     "not the label of Q20 as the questionnaire has it"},
    {"TruncatedBeforeTheClosingLine", [](std::string& t) { t.resize(t.find("Thank you")); }, 105,
     kEnds},
    {"ALabelChanged", [](std::string& t) { replace(t, "trival things", "trivial things"); }, 3,
     "not the label of Q1 as the questionnaire has it"},
    {"ItemsSwapped", [](std::string& t) { replace(t, " Q2: I was", " Q3: I was"); }, 5,
     "not the label of Q2 as the questionnaire has it"},
    {"AnswerNotANumber",
     [](std::string& t) { replace(t, "dryness of my mouth\t1", "dryness of my mouth\tx"); }, 5,
     "the answer to Q2 is not a whole number of 32 bits"},
    {"AnswerWithAPlus",
     [](std::string& t) { replace(t, "dryness of my mouth\t1", "dryness of my mouth\t+1"); }, 5,
     "the answer to Q2 is not a whole number of 32 bits"},
    {"AnswerWithALeadingZero",
     [](std::string& t) { replace(t, "dryness of my mouth\t1", "dryness of my mouth\t01"); }, 5,
     "the answer to Q2 is not a whole number of 32 bits"},
    {"AnswerOutOfRange", [](std::string& t) { replace(t, "\t2147483647", "\t2147483648"); }, 15,
     "the answer to Q7 is not a whole number of 32 bits"},
    {"NoSpaceLine", [](std::string& t) { replace(t, " \n Q3: ", "\n Q3: "); }, 6,
     "not the line of one space before Q3"},
    {"ScoresIntroductionChanged",
     [](std::string& t) { replace(t, "Ilka\t Your test", "Ilka\tYour test"); }, 88,
     "not the first name and \"Your test results are as follows:\""},
    {"ScoreNotANumber",
     [](std::string& t) { replace(t, "Stress scale result is ", "Stress scale result is x"); }, 96,
     "not \"Your Stress scale result is \" and a whole number"},
    {"AScoreChanged",
     [](std::string& t) { replace(t, "Anxiety scale result is ", "Anxiety scale result is 1"); },
     100, "inconsistent: the Anxiety score is 1"},
    {"ClosingLineWithoutItsParenthesis", [](std::string& t) { t.pop_back(); }, 105,
     "not the closing line, \"Thank you for completing the VESK-42  v2 (...)\""},
    {"TextAfterTheClosingLine", [](std::string& t) { t += "\nmore"; }, 106,
     "text after the closing line"},
    // One line end may close the last line; a second one makes an empty line after it.
    {"AnEmptyLineAfterTheClosingLine", [](std::string& t) { t += "\n\n"; }, 106,
     "text after the closing line"},
    {"AnEmptyLineAfterTheClosingLineWithCrLf", [](std::string& t) { t += "\r\n\r\n"; }, 106,
     "text after the closing line"},
    // The line of an early end, and only as the program words it.
    {"AnEarlyEndInOtherWords",
     [](std::string& t) { t += "\nThe answers stopped at Q10 because the respondent left"; }, 106,
     "text after the closing line"},
    {"AnEarlyEndWhoseZerosAreNot",
     [](std::string& t) {
       // Q40 has index 39, and 39 % 4 is 3, so the zero this line claims is false. Q41 holds 0 by
       // the same rule, which is why the case that cuts Q41 to 0 fails on its wording and not on
       // its value.
       t += "\nThe answers stopped at Q40: the input ended; Q40 to Q42 count as 0";
     },
     106, "inconsistent: the answers stopped at Q40, but Q40 holds 3"},
    // Every item the line says counts as 0, up to the last.
    {"AnEarlyEndAtTheLastItemWhoseZeroIsNot",
     [](std::string& t) { t += "\nThe answers stopped at Q42: the input ended; Q42 counts as 0"; },
     106, "inconsistent: the answers stopped at Q42, but Q42 holds 1"},
    {"ACutShortLastAnswerThatIsNotWhatTheItemHolds",
     [](std::string& t) { t += "\nThe answers stopped at Q42: not a whole number, cut to 2"; }, 106,
     "inconsistent: the answers stopped at Q42, but Q42 holds 1"},
    // An answer cut short before the last item says which items count as 0, as the program
    // words it.
    {"ACutShortAnswerBeforeTheLastItemWithoutItsZeros",
     [](std::string& t) { t += "\nThe answers stopped at Q41: not a whole number, cut to 0"; }, 106,
     "text after the closing line"},
    {"AnEarlyEndBeforeTheClosingLine",
     [](std::string& t) {
       replace(t, "Thank you",
               "The answers stopped at Q42: the input ended; Q42 counts as 0\nThank you");
     },
     105, "not the closing line"},
};

/// A run whose answers stopped at `end`: what the interview leaves past that point.
RunRecord stopped_at(const EarlyEnd& end) {
  RunRecord record = a_record();
  // Only these two reasons leave a value in the item where the answers stopped; for the others
  // that item is among the zeros set below.
  if (end.why == StopReason::beyond_32_bits || end.why == StopReason::cut_short) {
    record.answers[static_cast<std::size_t>(end.item - 1)] = end.kept;
  }
  // Where a value was kept, the zeros begin after it: a stop at Q11 beyond 32 bits reads "Q12 to
  // Q42" in the written line.
  for (int item = first_unanswered(end); item <= 42; ++item) {
    record.answers[static_cast<std::size_t>(item - 1)] = 0;
  }
  // Must follow both changes to the answers, or the scores would still be those of a_record() and
  // the reader would call the text inconsistent.
  record.scores = score(record.answers);
  record.stopped = end;
  return record;
}

// Covers the first, a middle and the last item, and both ends of the 32-bit range. The lowest
// value is written as a subtraction because 2147483648 does not fit a 32-bit int before the minus
// applies.
const EarlyEnd kEarlyEnds[] = {
    {10, StopReason::not_a_number, 0},
    {1, StopReason::input_ended, 0},
    {1, StopReason::word_too_large, 0},
    {11, StopReason::beyond_32_bits, 2147483647},
    {42, StopReason::beyond_32_bits, -2147483647 - 1},
    {42, StopReason::input_ended, 0},
    {42, StopReason::cut_short, 2},
    {42, StopReason::cut_short, -7},
    {5, StopReason::cut_short, 2},
    {1, StopReason::cut_short, 13},
};

TEST(ResultReader, AnEarlyEndIsKeptAsTheLastLineAndReadBack) {
  for (const EarlyEnd& end : kEarlyEnds) {
    const RunRecord record = stopped_at(end);
    const std::string text = text_of(record);
    // The early-end line follows the closing line's parenthesis directly and has no line end of
    // its own.
    EXPECT_TRUE(text.ends_with(")\n" + early_end_line(end))) << text.substr(text.size() - 120);
    for (const std::string& variant : {text, with_crlf(text), text + "\n"}) {
      RunRecord read;
      const auto error = read_result_text(variant, read);
      ASSERT_FALSE(error) << error->line << ": " << error->what;
      expect_same(read, record);
      ASSERT_TRUE(read.stopped);
      EXPECT_EQ(read.stopped->item, end.item);
      EXPECT_EQ(read.stopped->why, end.why);
      EXPECT_EQ(read.stopped->kept, end.kept);
    }
    RunRecord read;
    // The closing line is 105 and the early end 106, so the extra text is on 107 and has a message
    // of its own.
    const auto after = read_result_text(text + "\nmore", read);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->line, 107);
    EXPECT_EQ(after->what, "text after the line that tells where the answers stopped");
  }
}

TEST(ResultReader, AnEarlyEndLineIsTakenOnlyWordForWord) {
  const RunRecord record = stopped_at({11, StopReason::beyond_32_bits, 2147483647});
  const std::string text = text_of(record);
  const std::string line = early_end_line(*record.stopped);
  // Each a word or a number off: the item, the reason, the value kept, the items that count as 0.
  for (const auto& [from, to] : std::initializer_list<std::pair<std::string, std::string>>{
           {"Q11:", "Q12:"},
           {"out of range", "out of reach"},
           {"kept as 2147483647", "kept as 2147483646"},
           {"Q12 to Q42", "Q11 to Q42"},
           {"The answers", "the answers"},
           {"count as 0", "count as 0."}}) {
    std::string spoiled_line = line;
    replace(spoiled_line, from, to);
    // The text has no final line end, so the last one found is the one before the early-end line;
    // everything up to it is kept and only that line is swapped.
    const std::string spoiled = text.substr(0, text.rfind('\n') + 1) + spoiled_line;
    RunRecord read;
    const auto error = read_result_text(spoiled, read);
    ASSERT_TRUE(error) << to;
    EXPECT_EQ(error->line, 106) << to;
  }
}

TEST(ResultReader, AFirstNameThatBeginsWithAByteOrderMarkReadsBack) {
  // Answers piped from a file Notepad saved: the mark is the first name's first character.
  RunRecord record = a_record();
  record.respondent.first_name = "\xEF\xBB\xBFIlka";
  RunRecord read;
  const auto error = read_result_text(text_of(record), read);
  ASSERT_FALSE(error) << error->line << ": " << error->what;
  expect_same(read, record);
}

class BrokenResults : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenResults, AreNamedByLineAndFault) {
  std::string text = text_of(a_record());
  GetParam().spoil(text);
  RunRecord read;
  const auto error = read_result_text(text, read);
  // Stops the test here when no error came back, as the lines below read through `error`.
  ASSERT_TRUE(error) << "read as whole";
  EXPECT_EQ(error->line, GetParam().line);
  // A prefix is enough, so a case can leave out the end of a long message, as the one expecting
  // "not the closing line" does.
  EXPECT_TRUE(error->what.starts_with(GetParam().what)) << error->what;
}

INSTANTIATE_TEST_SUITE_P(ResultReader, BrokenResults, ::testing::ValuesIn(kBroken),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace vesk42
