// The whole interview driven in memory: what is read from each kind of input, and what follows.
#include "interview/interview.hpp"

#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <new>
#include <sstream>

#include "platform/rescue_folder.hpp"

namespace vesk42 {
namespace {

// Drives run_interview with typed text held in memory and compares the record, both output
// streams, the exit status and the leftover input with expected values. Tables of cases feed the
// parameterised tests, which go through interview(); it packs what one run did into an Outcome.
// Tests that need a failing save, special options or an input buffer that throws call
// run_interview themselves. Two captures give the order of events: text copied inside the save
// callback shows what was on screen by then, and the unread input shows how far reading got.
struct Outcome {
  int status = -1;
  int saves = 0;
  RunRecord record;
  std::string output;
  // The console text at the moment of the save; whatever `output` holds beyond it was written
  // afterwards.
  std::string output_when_saved;
  std::string errors;
  // The input's fail state as the whole run left it, exit handshake included, so it is also true
  // when the handshake itself runs into the end.
  bool input_failed = false;
  // The bytes the run did not take, whitespace included.
  std::string unread;
};

// Runs one interview whose save succeeds: the callback returns an empty error code. A test of a
// failing save cannot use this helper.
Outcome interview(const std::string& input, Asking asking = Asking::once) {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  Outcome outcome;
  outcome.status = run_interview(
      in, out, err,
      [&](const RunRecord& record) {
        // Counted rather than flagged, so that a second save would show up as 2.
        ++outcome.saves;
        outcome.record = record;
        // `out` is captured by reference and read here, in the middle of the run, which is what
        // fixes the place of the save within the dialogue.
        outcome.output_when_saved = out.str();
        return std::error_code{};
      },
      InterviewOptions{.asking = asking});
  outcome.errors = err.str();
  outcome.output = out.str();
  // Has to come before clear(), which resets the very state being recorded.
  outcome.input_failed = in.fail();
  in.clear();
  // Stream buffer iterators take raw bytes and skip no whitespace, so leftover line ends can be
  // compared one by one.
  outcome.unread.assign(std::istreambuf_iterator<char>(in), {});
  return outcome;
}

// Gives an empty string for zero times. The text is joined without separators, so an answer has to
// bring its own line end, as in repeat(42, "1\n").
std::string repeat(int times, const std::string& text) {
  std::string all;
  for (int i = 0; i < times; ++i) {
    all += text;
  }
  return all;
}

// The limits of a stored answer. Typing a number beyond one keeps the limit and stops the answers
// there, while typing the limit itself is an ordinary answer: 99999999999 and 2147483647 are both
// stored as kMax, but the second lets the interview go on.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// The three words for the first name, last name and date, on one line because in the default mode
// a space ends a word just as a line end does. This and kIlka must stay above kInputCases: objects
// with dynamic initialisation in one source file are initialised in order of definition, and the
// table copies them.
const std::string kIdentity = "Ilka Varnsdottir 13/12/2026\n";
const Respondent kIlka{"Ilka", "Varnsdottir", "13/12/2026"};

// One row of the input table: the text typed, then the record, stream state, leftover input and
// messages it must lead to.
struct InputCase {
  // Also becomes the name of the test, so it must be unique in the table and made of letters and
  // digits.
  std::string name;
  std::string input;
  Respondent respondent;
  /// Answers of the items named here; every other item's answer is `others`.
  std::map<int, std::int32_t> answers;
  // The answer expected of items missing from `answers`: 1 where a run of ones was read to the
  // end, 0 where an early stop left the remaining items unanswered.
  std::int32_t others;
  // True also for a complete interview whose input ends before the exit handshake has its two
  // characters, as in LastAnswerRightBeforeTheEnd.
  bool input_failed;
  // Compared as a prefix, since an early stop can leave dozens of lines behind. An empty prefix
  // matches whatever is left, so those rows say nothing about the unread input.
  std::string unread_prefix;
  /// What the standard error tells after the save: where the answers stopped early, then the
  /// answers outside 0 to 3.
  std::string told{};
};

// Builds the complete standard error line, line end included, because the test compares that
// stream as a whole. `why` starts with the item, as in "Q11: the input ended; Q11 to Q42 count as
// 0".
std::string stopped(const std::string& why) {
  return "vesk42: the answers stopped at " + why + "\n";
}

// Builds the line for numbers that were read well but lie outside the legend. When both lines are
// due, this one follows the one from stopped().
std::string outside(const std::string& items) {
  return "vesk42: answers outside 0 to 3, counted as typed: " + items + "\n";
}

// GoogleTest finds this overload through the namespace of InputCase, so it has to stay beside the
// type. A failure then names the case instead of dumping the object's bytes.
void PrintTo(const InputCase& c, std::ostream* os) {
  *os << c.name;
}

// Answers that share a line fill successive items. In DateInThreeGroups the date takes 13, Q1
// takes 12 and Q2 takes 2026, so 40 more ones complete the 42. In DigitThenLetter Q6 takes the 2
// of "2a"; Q7 meets the "a", the stream fails, Q7 to Q42 stay 0, and the handshake discards
// nothing, which leaves "a\n1\n" unread. The strings with a NUL inside are given their lengths, 34
// and 12 bytes, since a plain literal would be cut at the NUL.
const InputCase kInputCases[] = {
    {"Ordinary", kIdentity + repeat(42, "1\n") + "\n\n", kIlka, {}, 1, false, "\n"},
    {"TwoWordsAtTheFirstNamePrompt",
     "Ilka Varnsdottir\n13/12/2026\n" + repeat(42, "1\n") + "\n\n",
     kIlka,
     {},
     1,
     false,
     "\n"},
    {"DateInThreeGroups",
     "Ilka\nVarnsdottir\n13 12 2026\n" + repeat(40, "1\n") + "\n\n",
     {"Ilka", "Varnsdottir", "13"},
     {{1, 12}, {2, 2026}},
     1,
     false,
     "\n",
     outside("Q1 (12), Q2 (2026)")},
    {"ThreeNumbersOnOneLine",
     kIdentity + "0 3 2\n" + repeat(39, "1\n") + "\n\n",
     kIlka,
     {{1, 0}, {2, 3}, {3, 2}},
     1,
     false,
     "\n"},
    {"BlankLinesBeforeAnAnswer",
     kIdentity + "\n\n\n3\n" + repeat(41, "1\n") + "\n\n",
     kIlka,
     {{1, 3}},
     1,
     false,
     "\n"},
    {"PlusSignAndLeadingZeros",
     kIdentity + "+2\n007\n-0\n" + repeat(39, "1\n") + "\n\n",
     kIlka,
     {{1, 2}, {2, 7}, {3, 0}},
     1,
     false,
     "\n",
     outside("Q2 (7)")},
    {"OutsideTheLegendIsStoredAsTyped",
     kIdentity + "5\n-1\n" + repeat(40, "1\n") + "\n\n",
     kIlka,
     {{1, 5}, {2, -1}},
     1,
     false,
     "\n",
     outside("Q1 (5), Q2 (-1)")},
    {"DigitThenLetter",
     kIdentity + repeat(5, "1\n") + "2a\n" + repeat(36, "1\n") + "\n\n",
     kIlka,
     {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}},
     0,
     true,
     "a\n1\n",
     stopped("Q6: 2a is not a whole number, cut to 2; Q7 to Q42 count as 0")},
    {"Fraction",
     kIdentity + "2.5\n" + repeat(41, "1\n") + "\n\n",
     kIlka,
     {{1, 2}},
     0,
     true,
     ".5\n1\n",
     stopped("Q1: 2.5 is not a whole number, cut to 2; Q2 to Q42 count as 0")},
    // Cut short at any item: the mark names the item typed, which keeps its leading digits; the
    // next item meets what followed, as the stream reads it, and counts as 0.
    {"ExponentAtQ5",
     kIdentity + repeat(4, "1\n") + "1e5\n" + repeat(37, "1\n") + "\n\n",
     kIlka,
     {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}},
     0,
     true,
     "e5\n1\n",
     stopped("Q5: 1e5 is not a whole number, cut to 1; Q6 to Q42 count as 0")},
    {"HexadecimalAtQ5",
     kIdentity + repeat(4, "1\n") + "0x3\n" + repeat(37, "1\n") + "\n\n",
     kIlka,
     {{1, 1}, {2, 1}, {3, 1}, {4, 1}},
     0,
     true,
     "x3\n1\n",
     stopped("Q5: 0x3 is not a whole number, cut to 0; Q6 to Q42 count as 0")},
    {"DecimalCommaAtQ5AmongOthersOnItsLine",
     kIdentity + repeat(3, "1\n") + "3 +002,5 1\n" + repeat(37, "1\n") + "\n\n",
     kIlka,
     {{1, 1}, {2, 1}, {3, 1}, {4, 3}, {5, 2}},
     0,
     true,
     ",5 1\n1\n",
     stopped("Q5: +002,5 is not a whole number, cut to 2; Q6 to Q42 count as 0")},
    // A sign right after the digits begins the next answer, as the stream has always read it.
    {"ASignAfterTheDigitsIsTheNextAnswer",
     kIdentity + repeat(4, "1\n") + "2-1\n" + repeat(36, "1\n") + "\n\n",
     kIlka,
     {{5, 2}, {6, -1}},
     1,
     false,
     "\n",
     outside("Q6 (-1)")},
    // At Q41 too: the sign begins Q42's answer. Only after Q42 does nothing read what follows.
    {"ASignAfterTheDigitsOfQ41IsQ42sAnswer",
     kIdentity + repeat(40, "1\n") + "2+1\n\n\n",
     kIlka,
     {{41, 2}, {42, 1}},
     1,
     false,
     "\n"},
    {"ASignAfterTheDigitsOfTheLastAnswerCutsItShort",
     kIdentity + repeat(41, "1\n") + "3+\n\n",
     kIlka,
     {{42, 3}},
     1,
     false,
     "\n",
     stopped("Q42: 3+ is not a whole number, cut to 3")},
    {"ElevenNinesClampToTheLargestAnswer",
     kIdentity + "99999999999\n" + repeat(41, "1\n") + "\n\n",
     kIlka,
     {{1, kMax}},
     0,
     true,
     "\n1\n",
     stopped("Q1: a number out of range, kept as 2147483647; Q2 to Q42 count as 0")},
    {"LargeNegativeClampsToTheSmallestAnswer",
     kIdentity + "3\n-99999999999999999999999\n" + repeat(40, "1\n") + "\n\n",
     kIlka,
     {{1, 3}, {2, kMin}},
     0,
     true,
     "\n1\n",
     stopped("Q2: a number out of range, kept as -2147483648; Q3 to Q42 count as 0")},
    {"ExtremesThemselvesAreGoodAnswers",
     kIdentity + "2147483647\n-2147483648\n" + repeat(40, "1\n") + "\n\n",
     kIlka,
     {{1, kMax}, {2, kMin}},
     1,
     false,
     "\n",
     outside("Q1 (2147483647), Q2 (-2147483648)")},
    // The answer kept at a limit is named by the early end alone; the others outside 0 to 3 after
    // it, in one line of their own.
    {"OutsideTheLegendThenOutOfRange",
     kIdentity + "10\n-5\n99999999999\n" + repeat(39, "1\n") + "\n\n",
     kIlka,
     {{1, 10}, {2, -5}, {3, kMax}},
     0,
     true,
     "\n1\n",
     stopped("Q3: a number out of range, kept as 2147483647; Q4 to Q42 count as 0") +
         outside("Q1 (10), Q2 (-5)")},
    {"SignAlone",
     kIdentity + "+\n" + repeat(42, "1\n") + "\n\n",
     kIlka,
     {},
     0,
     true,
     "\n1\n",
     stopped("Q1: not a whole number; Q1 to Q42 count as 0")},
    {"EndOfInputAtTheFirstPrompt",
     "",
     {},
     {},
     0,
     true,
     "",
     stopped("Q1: the input ended; Q1 to Q42 count as 0")},
    {"EndOfInputAfterTheFirstName",
     "Ilka",
     {"Ilka", "", ""},
     {},
     0,
     true,
     "",
     stopped("Q1: the input ended; Q1 to Q42 count as 0")},
    {"EndOfInputDuringTheDate",
     "Ilka Varnsdottir 13/12",
     {"Ilka", "Varnsdottir", "13/12"},
     {},
     0,
     true,
     "",
     stopped("Q1: the input ended; Q1 to Q42 count as 0")},
    {"EndOfInputAmongTheAnswers",
     kIdentity + repeat(10, "2\n"),
     kIlka,
     {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 2}, {10, 2}},
     0,
     true,
     "",
     stopped("Q11: the input ended; Q11 to Q42 count as 0")},
    {"NotANumberAtTheLastItem",
     kIdentity + repeat(41, "1\n") + "x\n\n",
     kIlka,
     {{42, 0}},
     1,
     true,
     "x\n",
     stopped("Q42: not a whole number; Q42 counts as 0")},
    {"OutOfRangeAtTheLastItem",
     kIdentity + repeat(41, "1\n") + "99999999999\n\n",
     kIlka,
     {{42, kMax}},
     1,
     true,
     "\n",
     stopped("Q42: a number out of range, kept as 2147483647")},
    // The last answer has no later item to meet what follows its digits: told all the same,
    // kept as the dialogue took it.
    {"FractionAtTheLastItem",
     kIdentity + repeat(41, "1\n") + "2.5\n\n",
     kIlka,
     {{42, 2}},
     1,
     false,
     "\n",
     stopped("Q42: 2.5 is not a whole number, cut to 2")},
    {"ExponentAtTheLastItem",
     kIdentity + repeat(41, "1\n") + "1e5\n\n",
     kIlka,
     {{42, 1}},
     1,
     false,
     "\n",
     stopped("Q42: 1e5 is not a whole number, cut to 1")},
    {"HexadecimalAtTheLastItem",
     kIdentity + repeat(41, "1\n") + "0x3\n\n",
     kIlka,
     {{42, 0}},
     1,
     false,
     "\n",
     stopped("Q42: 0x3 is not a whole number, cut to 0")},
    {"DecimalCommaAtTheLastItem",
     kIdentity + repeat(41, "1\n") + "2,5\n\n",
     kIlka,
     {{42, 2}},
     1,
     false,
     "\n",
     stopped("Q42: 2,5 is not a whole number, cut to 2")},
    // A word after a space is the exit prompt's to take, as it always was.
    {"TextAfterASpaceAtTheLastItem",
     kIdentity + repeat(41, "1\n") + "2 bye\n",
     kIlka,
     {{42, 2}},
     1,
     false,
     "ye\n"},
    {"LastAnswerRightBeforeTheEnd",
     kIdentity + repeat(41, "1\n") + "3",
     kIlka,
     {{42, 3}},
     1,
     true,
     ""},
    // Only space, tab, line feed, vertical tab, form feed and carriage return separate words;
    // NUL and bytes of 128 and above belong to the word.
    {"OnlyTheSixWhitespaceCharactersSeparate",
     std::string("\t\v\fI\xC5\x82ka\x85\r\nVarn\0sd\xA0ttir\f13/12/2026", 34) + "\v" +
         repeat(41, "2\r\n") + "2\t\r\n\r\n",
     {"I\xC5\x82ka\x85", std::string("Varn\0sd\xA0ttir", 12), "13/12/2026"},
     {},
     2,
     false,
     "\n"},
};

// Holds no state of its own; it only ties the table's rows to the test below.
class InterviewInput : public testing::TestWithParam<InputCase> {};

// Checks a row from every side at once: status, messages, record, scores and what is left of the
// input. The status is 0 for early stops too, because they are told on the standard error and do
// not make the run fail.
TEST_P(InterviewInput, StoresWhatWasTypedAndCarriesOn) {
  const InputCase& c = GetParam();
  const Outcome outcome = interview(c.input);

  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.errors, c.told);
  // Stops the test here if nothing was saved, since the checks below would then compare an empty
  // record.
  ASSERT_EQ(outcome.saves, 1);
  EXPECT_EQ(outcome.record.respondent.first_name, c.respondent.first_name);
  EXPECT_EQ(outcome.record.respondent.last_name, c.respondent.last_name);
  EXPECT_EQ(outcome.record.respondent.date, c.respondent.date);
  Answers expected;
  // The common answer goes in first and the exceptions overwrite it, so a row names just the items
  // that differ.
  expected.fill(c.others);
  for (const auto& [number, answer] : c.answers) {
    // Items are numbered from 1 and stored from 0: Q42 is at index 41.
    expected[static_cast<std::size_t>(number - 1)] = answer;
  }
  EXPECT_EQ(outcome.record.answers, expected);
  // Scored from the expected answers rather than the stored ones, so a wrong answer cannot excuse
  // a wrong score.
  EXPECT_EQ(outcome.record.scores, score(expected));
  EXPECT_EQ(outcome.input_failed, c.input_failed);
  // On failure PrintToString shows line ends and other control bytes as escapes, which keeps the
  // leftover text legible.
  EXPECT_TRUE(outcome.unread.starts_with(c.unread_prefix))
      << "unread: " << testing::PrintToString(outcome.unread);

  // Whatever was typed, the whole dialogue is written and ends with the exit prompt.
  EXPECT_NE(outcome.output.find(" \n Q42: "), std::string::npos);
  EXPECT_NE(outcome.output.find("\nThank you for completing the VESK-42 V2\n\n"),
            std::string::npos);
  EXPECT_TRUE(outcome.output.ends_with("\nPlease press ENTER twice to exit...\n"));
}

// The last argument names each test after its row, so a single case can be picked with a test
// filter.
INSTANTIATE_TEST_SUITE_P(Interview, InterviewInput, testing::ValuesIn(kInputCases),
                         [](const auto& test) { return test.param.name; });

// Compares the opening byte for byte up to the prompt of Q4, then the joint between Q42 and the
// report, then the ending. A changed space or line end in these parts of the dialogue fails here.
TEST(Interview, WritesTheDialogueInOrder) {
  const Outcome outcome = interview(kIdentity + repeat(42, "0\n") + "\n\n");
  const std::string& out = outcome.output;
  EXPECT_TRUE(
      out.starts_with("Hello how are you? \n\n"
                      " Please enter your first name \n\n"
                      "\n Please enter your last name\n\n"
                      "\n please enter today's date in format DD/MM/YYYY\n\n"
                      "\nHello\tIlka\t you are about to participate in the VESK-42. "
                      "This test is a \n self reporting questionaire consisting of 42 "
                      "questions examining DEPRESSION, \n ANXIETY & STRESS.\n"
                      "\n Please answer the following questions regarding how you have "
                      "felt consistently over the last 2 week period. Your answers MUST "
                      "be a numeric value of 0 to 3. \n\n"
                      "Where 0 = Did not apply to me at all\n"
                      "Where 1 = Applied to me to some degree, or some of the time\n"
                      "Where 2 = Applied to me to a considerable degree, or a good part "
                      "of time\n"
                      "Where 3 = Applied to me very much, or most of the time\n\n\n"
                      " Q1: I found myself getting upset by quite trival things\n"
                      " \n Q2: I was aware of dryness of my mouth\n"
                      " \n Q3: I couldn't seem to experience any positive feeling at "
                      "all \n \n Q4: "))
      << out.substr(0, 1200);
  // The report (checked on its own elsewhere) follows the last item directly.
  EXPECT_NE(out.find(" \n Q42: I found it difficult to work up the initiative to do things\n"
                     "\n Hello \tIlka\t Your test results are as follows:\n\n"),
            std::string::npos);
  EXPECT_TRUE(
      out.ends_with("\nThank you for completing the VESK-42 V2\n\n"
                    "\nPlease press ENTER twice to exit...\n"));
}

// The callback's snapshot must end with the thank-you line, and the text written after it must be
// exactly the exit prompt. Saving earlier or later would move that boundary.
TEST(Interview, SavesOnceAfterTheReportAndBeforeTheExitPrompt) {
  const Outcome outcome = interview(kIdentity + repeat(42, "1\n") + "\n\n");
  ASSERT_EQ(outcome.saves, 1);
  EXPECT_TRUE(outcome.output_when_saved.ends_with("\nThank you for completing the VESK-42 V2\n\n"));
  EXPECT_EQ(outcome.output.substr(outcome.output_when_saved.size()),
            "\nPlease press ENTER twice to exit...\n");
}

// A save that fails changes the status and the standard error but not the console, which is
// compared with a second, successful run on the same input.
TEST(Interview, AFailedSaveIsReportedAndTheRunEndsAsUsualWithStatus1) {
  const std::string input = kIdentity + repeat(42, "1\n") + "\n\n";
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  const int status = run_interview(in, out, err, [](const RunRecord&) {
    return std::make_error_code(std::errc::no_space_on_device);
  });
  EXPECT_EQ(status, 1);
  // The words after the file name are the system's message for the error code the callback
  // returned.
  EXPECT_EQ(err.str(), "vesk42: cannot save vesk42result.txt: No space left on device\n");
  // The console shows exactly what a successful run shows, exit handshake included.
  EXPECT_EQ(out.str(), interview(input).output);
  // Three line ends follow the last digit and the handshake takes two, so one is left, just as
  // after a successful save.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "\n");
}

TEST(Interview, AFailedSaveHandsTheWholeRecordToTheRescueAndTellsWhatBecameOfIt) {
  struct Case {
    std::string what;
    std::string input;
    // What the rescue reports back: an error code, empty when the record was kept, and the path
    // that the message then names.
    RescueOutcome rescued;
    int rescues;  ///< how often the rescue is asked
    std::string told;
  };
  const std::string answered = kIdentity + repeat(42, "1\n") + "\n\n";
  const Case cases[] = {
      // The command is the system's own (tried by the program's tests at a shell).
      {"kept",
       answered,
       {{}, "/state/vesk42/rescued/vesk42result.txt"},
       1,
       "vesk42: the record is kept in /state/vesk42/rescued/vesk42result.txt instead; to move it "
       "into place: " +
           file_system::move_command("/state/vesk42/rescued/vesk42result.txt", "vesk42result.txt") +
           "\n"},
      {"lost",
       answered,
       {std::make_error_code(std::errc::read_only_file_system), "/state/vesk42"},
       1,
       "vesk42: the record could not be kept in /state/vesk42 either (Read-only file system): it "
       "is lost\n"},
      // Nothing was answered: nothing of anybody's to keep.
      {"nothing answered", "", {}, 0, ""},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.what);
    std::istringstream in(one.input);
    std::ostringstream out;
    std::ostringstream err;
    int rescues = 0;
    InterviewOptions options;
    // Receives the record together with the name of the file it was meant for, here the default
    // one since the options set no other.
    options.rescue = [&](const RunRecord& record, std::string_view meant) {
      ++rescues;
      EXPECT_EQ(meant, "vesk42result.txt");
      // The last answer is looked at because it is filled in last: if it is there, the rescue was
      // given the finished record.
      EXPECT_EQ(record.answers[41], 1);
      return one.rescued;
    };
    const int status = run_interview(
        in, out, err,
        [](const RunRecord&) { return std::make_error_code(std::errc::no_space_on_device); },
        options);
    // Still 1 when the rescue succeeds, because the record is not where it was meant to be.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(rescues, one.rescues);
    EXPECT_TRUE(
        err.str().starts_with("vesk42: cannot save vesk42result.txt: No space left on device\n"))
        << err.str();
    // The case with empty input is left out of the exact comparison: its standard error also tells
    // that the answers stopped at Q1.
    if (one.rescues > 0) {
      EXPECT_EQ(err.str(),
                "vesk42: cannot save vesk42result.txt: No space left on device\n" + one.told);
    }
  }
}

// Interrupts the wait at different prompts and expects that nothing is saved, the place is named
// and the dialogue breaks off. Without the interrupt, an input ending at the same points would be
// saved as an early end.
TEST(Interview, AWithdrawalWhileWaitingForInputSavesNothingAndSaysWhere) {
  // The standard input ends a wait that an interrupt ended as the end of the input, and says so:
  // here, once the typed text is used up.
  struct Case {
    std::string what;
    std::string input;
    // Whether the run belongs to a numbered study. Only then does the message add that the file
    // stays unused, named without its folder: study/p003.txt is told as p003.txt.
    bool numbered;
    std::string told;
  };
  const Case cases[] = {
      {"at the first name", "", false,
       "vesk42: interrupted before the first question; no record was saved\n"},
      {"at the date", "Mira Tolvane", false,
       "vesk42: interrupted before the first question; no record was saved\n"},
      {"at Q21", kIdentity + repeat(20, "1\n"), false,
       "vesk42: interrupted at Q21; no record was saved\n"},
      {"at Q42 of a study", kIdentity + repeat(41, "1\n"), true,
       "vesk42: interrupted at Q42; no record was saved; p003.txt stays unused\n"},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.what);
    std::istringstream in(one.input);
    std::ostringstream out;
    std::ostringstream err;
    InterviewOptions options;
    options.file = "study/p003.txt";
    options.numbered = one.numbered;
    // Answers 0 until a read has run into the end of the text, then 2, the number of the interrupt
    // signal. With 20 answers typed, the read for Q21 is the one that meets the end, so the
    // message names Q21.
    options.interrupted = [&] { return in.eof() ? 2 : 0; };
    int saves = 0;
    const int status = run_interview(
        in, out, err,
        [&](const RunRecord&) {
          ++saves;
          return std::error_code{};
        },
        options);
    // The shell's convention for a run ended by a signal, 128 plus its number: 130 here.
    EXPECT_EQ(status, 128 + 2);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(err.str(), one.told);
    // The thank-you line comes after the last question and the report, so its absence shows that
    // the run did not carry on to its end.
    EXPECT_EQ(out.str().find("Thank you"), std::string::npos) << "the run went on";
  }
}

TEST(Interview, AnEarlyEndAndAnswersOutsideTheLegendAreToldAfterTheSaveAndBeforeTheExitPrompt) {
  // The console and the standard error as one screen, and a save that fails as well.
  std::istringstream in(kIdentity + "10\n" + repeat(9, "2\n"));
  // Passed as both output streams, since two separate ones could not show which text came first.
  // The 10 and the nine twos fill Q1 to Q10, so the input ends at Q11.
  std::ostringstream screen;
  std::string shown_at_save;
  const int status = run_interview(in, screen, screen, [&](const RunRecord&) {
    shown_at_save = screen.str();
    return std::make_error_code(std::errc::no_space_on_device);
  });
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(shown_at_save.ends_with("\nThank you for completing the VESK-42 V2\n\n"));
  // The order matters to someone watching the screen: the failed save, the early end and the
  // answers outside the legend all appear before the prompt that waits for the exit.
  EXPECT_EQ(screen.str().substr(shown_at_save.size()),
            "vesk42: cannot save vesk42result.txt: No space left on device\n"
            "vesk42: the answers stopped at Q11: the input ended; Q11 to Q42 count as 0\n"
            "vesk42: answers outside 0 to 3, counted as typed: Q1 (10)\n"
            "\nPlease press ENTER twice to exit...\n");
}

// Gives out its text, then fails as memory running out in the middle of a word would.
class ExhaustingBuffer : public std::stringbuf {
 public:
  using std::stringbuf::stringbuf;

 protected:
  // Called when the characters at hand are used up. The base class would report the end of the
  // input there; throwing instead makes the failure hit in the middle of a word, unless a
  // separator has already ended it.
  int_type underflow() override {
    const int_type next = std::stringbuf::underflow();
    if (traits_type::eq_int_type(next, traits_type::eof())) {
      throw std::bad_alloc();
    }
    return next;
  }
};

// "Ilka" is whole because a space follows it. "Varns" meets the failure before any separator, so
// nobody knows how it goes on, and the last name is left empty rather than cut.
TEST(Interview, AWordTooLargeForMemoryIsNotKeptAndTheInputFails) {
  ExhaustingBuffer source("Ilka Varns");
  std::istream in(&source);
  std::ostringstream out;
  std::ostringstream err;
  RunRecord saved;
  const int status = run_interview(in, out, err, [&](const RunRecord& record) {
    saved = record;
    return std::error_code{};
  });
  // Still 0: a first name was read, and the record is saved with the early stop told.
  EXPECT_EQ(status, 0);
  // The bad state, not just the fail state, is what separates this from an input that merely
  // ended.
  EXPECT_TRUE(in.bad());
  EXPECT_EQ(err.str(),
            "vesk42: the answers stopped at Q1: a word too large to hold in memory; "
            "Q1 to Q42 count as 0\n");
  EXPECT_EQ(saved.respondent.first_name, "Ilka");
  EXPECT_EQ(saved.respondent.last_name, "");
  EXPECT_EQ(saved.respondent.date, "");
  // A value-initialised Answers holds 42 zeros, so no item took anything from the broken input.
  EXPECT_EQ(saved.answers, Answers{});
  EXPECT_TRUE(out.str().ends_with("\nPlease press ENTER twice to exit...\n"));
}

// A study's run (asked again, or numbered: nothing answered is saved there) whose first name
// alone exhausts memory has no answer of anyone's: nothing is saved, and the run says so.
TEST(Interview, AStudysFirstNameTooLargeForMemorySavesNothing) {
  // The two ways to run a study, tried one at a time: asking again without numbering, then
  // numbering without asking again.
  for (const bool asked_again : {true, false}) {
    SCOPED_TRACE(asked_again ? "asked again" : "numbered");
    // No space or line end follows the name, so even the first word is incomplete when the buffer
    // throws.
    ExhaustingBuffer source("Ilka");
    std::istream in(&source);
    std::ostringstream out;
    std::ostringstream err;
    bool saved = false;
    const int status = run_interview(
        in, out, err,
        [&](const RunRecord&) {
          saved = true;
          return std::error_code{};
        },
        InterviewOptions{.asking = asked_again ? Asking::again : Asking::once,
                         .save_unanswered = false,
                         .numbered = !asked_again});
    // 1 here, though the similar run above ends with 0: there a first name had been read and the
    // record was saved, here there is nothing to save.
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(saved);
    EXPECT_EQ(err.str(),
              "vesk42: a name or the date was too large to hold, before the first answer; no "
              "record was saved\n");
  }
}

struct HandshakeCase {
  std::string name;
  // Follows the digit of Q42 directly, so the line end of that answer, where there is one, counts
  // as the first character of the handshake.
  std::string after_last_answer;
  // Compared as a whole, unlike the prefix in InputCase, because the exact count of discarded
  // characters is the point.
  std::string unread;
};

void PrintTo(const HandshakeCase& c, std::ostream* os) {
  *os << c.name;
}

class ExitHandshake : public testing::TestWithParam<HandshakeCase> {};

// The handshake discards two characters of any kind and leaves the third unread.
TEST_P(ExitHandshake, DiscardsExactlyTwoCharacters) {
  const HandshakeCase& c = GetParam();
  // The last answer is written without its line end, which leaves the first character after it to
  // the case. In LineOfText, "\nbye\n" loses the line end and the "b", and "ye\n" remains.
  const Outcome outcome = interview(kIdentity + repeat(41, "1\n") + "1" + c.after_last_answer);
  EXPECT_EQ(outcome.unread, c.unread);
}

INSTANTIATE_TEST_SUITE_P(Interview, ExitHandshake,
                         testing::Values(HandshakeCase{"TwoPresses", "\n\n\n", "\n"},
                                         HandshakeCase{"LineOfText", "\nbye\n", "ye\n"},
                                         HandshakeCase{"AnyCharacters", "XYZ", "Z"},
                                         HandshakeCase{"OnePressThenTheEnd", "\n\n", ""}),
                         [](const auto& test) { return test.param.name; });

TEST(AskAgain, TakesWhatTheDefaultTakesWithTheSameBytes) {
  // One word per line and one answer 0 to 3 per line: nothing to ask again.
  std::string input = "Ilka\nVarnsdottir\n13/12/2026\n";
  // Runs through 0, 1, 2, 3 over and over, so each permitted answer occurs in both modes; Q42 gets
  // 41 % 4 = 1.
  for (int item = 0; item < 42; ++item) {
    input += std::to_string(item % 4) + "\n";
  }
  input += "\n\n";
  const Outcome once = interview(input);
  const Outcome again = interview(input, Asking::again);
  // The same bytes on screen: asking again must not show until something has to be asked again.
  EXPECT_EQ(again.output, once.output);
  EXPECT_EQ(again.errors, once.errors);
  EXPECT_EQ(again.record.answers, once.record.answers);
  EXPECT_EQ(again.unread, once.unread) << "the exit handshake took as much";
}

// Here a line is one entry, so a name may hold a space, and the spaces around it are dropped. An
// empty line and a tab are refused for the last name, then "van Dijk" is taken. Q1 refuses "no"
// and "22" and takes the full-width digit two, three bytes in UTF-8, as 2.
TEST(AskAgain, ASlipIsAskedAgainAndTheRecordHoldsWhatWasMeant) {
  std::string input = "  Mary Ann \n\nvan\tDijk\nvan Dijk\n14/12/2026\nno\n22\n\xEF\xBC\x92\n";
  // Starts at 2 because the text above already answers Q1. At Q10 five lines are refused, the
  // empty one and "1 2" among them, before the 3 is taken.
  for (int item = 2; item <= 42; ++item) {
    input += item == 10 ? "2.5\n1,\n-1\n\n1 2\n3\n" : "1\n";
  }
  input += "\n\n";
  const Outcome got = interview(input, Asking::again);
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.errors, "") << "nothing stopped";
  EXPECT_EQ(got.record.respondent.first_name, "Mary Ann");
  EXPECT_EQ(got.record.respondent.last_name, "van Dijk");
  EXPECT_EQ(got.record.respondent.date, "14/12/2026");
  EXPECT_EQ(got.record.answers[0], 2);
  EXPECT_EQ(got.record.answers[9], 3);
  EXPECT_FALSE(got.record.stopped);
  // Each slip: what to type, and the same question again.
  EXPECT_NE(got.output.find(" Please enter your last name\n\n\n Nothing was typed; please type "
                            "it again. \n\n Please enter your last name\n\n\n A tab cannot be "
                            "kept in the record; please type it again. \n\n Please enter your last "
                            "name\n\n\n please enter today's"),
            std::string::npos)
      << got.output.substr(0, 400);
  // The hint followed by the prompt of Q1 again; the first showing of Q1 has no hint before it and
  // is not counted.
  const std::string asked = " \n Please type 0, 1, 2 or 3. \n \n Q1: ";
  std::size_t times = 0;
  // Moves one character past the start of each match, without which the search would find the same
  // one for ever.
  for (std::size_t at = 0; (at = got.output.find(asked, at)) != std::string::npos; ++at) {
    ++times;
  }
  EXPECT_EQ(times, 2U) << "no and 22 at Q1";
  EXPECT_NE(got.output.find(" Please type 0, 1, 2 or 3. \n \n Q10: "), std::string::npos);
}

// The refused "x" leaves Q3 unanswered and the question is put again, so it is Q3, not Q4, that
// meets the end. The answers before it are kept.
TEST(AskAgain, TheEndOfTheInputIsStillAnEarlyEnd) {
  const Outcome got = interview("Mary Ann\nvan Dijk\n14/12/2026\n1\n2\nx\n", Asking::again);
  EXPECT_EQ(got.errors,
            "vesk42: the answers stopped at Q3: the input ended; Q3 to Q42 count as 0\n");
  // Must hold before the next line looks inside the optional.
  ASSERT_TRUE(got.record.stopped);
  EXPECT_EQ(got.record.stopped->item, 3);
  EXPECT_EQ(got.record.answers[1], 2);
}

struct LineEndCase {
  std::string name;
  std::string line_end;
};

void PrintTo(const LineEndCase& c, std::ostream* os) {
  *os << c.name;
}

class AskAgainLineEnds : public testing::TestWithParam<LineEndCase> {};

// Lines from a file saved on another system, or a terminal that sends a carriage return alone,
// are the same lines: the same record, the same screen, and the handshake waits for two presses.
TEST_P(AskAgainLineEnds, AreEachOneLineEnd) {
  const std::string& end = GetParam().line_end;
  // Writes the same answers with a chosen line end throughout, so two runs differ in nothing else.
  const auto typed = [&](const std::string& line_end) {
    std::string input = "Mary Ann" + line_end + "van Dijk" + line_end + "14/12/2026" + line_end;
    for (int item = 0; item < 42; ++item) {
      input += std::to_string(item % 4) + line_end;
    }
    return input;
  };
  const Outcome want = interview(typed("\n") + "\n\nmore", Asking::again);
  // Three line ends follow the last digit: that of the answer and two presses. Two of them are
  // used up, so with a carriage return and line feed it is four bytes that go, not two; counting
  // single bytes would split a pair.
  const Outcome got = interview(typed(end) + end + end + "more", Asking::again);
  EXPECT_EQ(got.errors, "");
  EXPECT_EQ(got.record.respondent.first_name, "Mary Ann");
  EXPECT_EQ(got.record.respondent.date, "14/12/2026");
  EXPECT_EQ(got.record.answers, want.record.answers);
  // Compared with the run that has plain line feeds: a pair taken as two ends would add an empty
  // line, and with it a hint and a repeated question.
  EXPECT_EQ(got.output, want.output);
  // The first press is discarded whole; the second is waited for and left unread.
  EXPECT_EQ(got.unread, end + "more");
}

INSTANTIATE_TEST_SUITE_P(Interview, AskAgainLineEnds,
                         testing::Values(LineEndCase{"LineFeed", "\n"},
                                         LineEndCase{"CarriageReturnLineFeed", "\r\n"},
                                         LineEndCase{"CarriageReturnAlone", "\r"}),
                         [](const auto& test) { return test.param.name; });

// The answers are complete, so what follows them is not judged as an answer. The handshake takes
// the line end after the last 2 and the "t", and the rest stays unread.
TEST(AskAgain, TextTypedAtTheExitPromptIsNoEarlyEnd) {
  std::string input = "Mary Ann\nvan Dijk\n14/12/2026\n";
  for (int item = 0; item < 42; ++item) {
    input += "2\n";
  }
  const Outcome got = interview(input + "thanks, bye\n", Asking::again);
  EXPECT_EQ(got.errors, "");
  EXPECT_FALSE(got.record.stopped);
  EXPECT_EQ(got.unread, "hanks, bye\n");
}

// The first line is complete and kept, while the second breaks off before its line end and is
// dropped whole, leaving the last name empty. The run must then go on to its end instead of asking
// again on an input that can give nothing more.
TEST(AskAgain, ALineTooLargeForMemoryIsToldAsAWordIsAndNeverAborts) {
  ExhaustingBuffer source("Mary Ann\nvan Di");
  std::istream in(&source);
  std::ostringstream out;
  std::ostringstream err;
  RunRecord saved;
  const int status = run_interview(
      in, out, err,
      [&](const RunRecord& record) {
        saved = record;
        return std::error_code{};
      },
      InterviewOptions{.asking = Asking::again});
  EXPECT_EQ(status, 0);
  EXPECT_EQ(err.str(),
            "vesk42: the answers stopped at Q1: a word too large to hold in memory; "
            "Q1 to Q42 count as 0\n");
  EXPECT_EQ(saved.respondent.first_name, "Mary Ann");
  EXPECT_EQ(saved.respondent.last_name, "");
  EXPECT_TRUE(out.str().ends_with("\nPlease press ENTER twice to exit...\n"));
}

}  // namespace
}  // namespace vesk42
