// The table's rows as a spreadsheet and a CSV reader take them: fields quoted where RFC 4180 says,
// and no typed name that a spreadsheet would run as a formula.
#include "study/result_table.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <utility>

namespace vesk42 {
namespace {

const std::string kEnd(kRecordEnd);

/// The moment of the example, 2026-12-13T14:05:22Z.
constexpr std::int64_t kSaved = 1'797'170'722;

std::string row_of(std::string_view file, Respondent who, const Answers& answers = {},
                   std::optional<std::int64_t> saved = kSaved,
                   std::optional<EarlyEnd> stopped = std::nullopt) {
  RunRecord record;
  record.stopped = stopped;
  record.respondent = std::move(who);
  record.answers = answers;
  if (answers == Answers{}) {
    record.answers.fill(3);
  }
  record.scores = score(record.answers);
  std::ostringstream out;
  write_table_row(out, file, record, saved, {true, ""});
  // The counting's two fields, which the tests of counting look at, left off.
  std::string row = out.str();
  const std::size_t end = row.size() - kRecordEnd.size();
  const std::string_view counting = ",1,";
  EXPECT_EQ(row.substr(end - counting.size(), counting.size()), counting);
  row.erase(end - counting.size(), counting.size());
  return row;
}

/// The last three fields of a row: when it was saved, the answers outside 0 to 3, and where
/// the answers stopped early.
std::string last_three_fields(const std::string& row) {
  const std::string fields = row.substr(0, row.size() - kEnd.size());
  return fields.substr(fields.rfind(',', fields.rfind(',', fields.rfind(',') - 1) - 1) + 1);
}

TEST(ResultTable, TheHeaderNamesEveryColumnInOrder) {
  std::ostringstream out;
  write_table_header(out);
  std::string want = "file,first_name,last_name,date";
  for (int i = 1; i <= 42; ++i) {
    want += ",q" + std::to_string(i);
  }
  want +=
      ",depression,stress,anxiety,depression_band,stress_band,anxiety_band,saved,out_of_range,"
      "stopped_at,counted,same_record_as" +
      kEnd;
  EXPECT_EQ(out.str(), want);
}

TEST(ResultTable, ARowHoldsTheAnswersScoresAndBands) {
  std::string want = "p017.txt,Ilka,Varnsdottir,13/12/2026";
  for (int i = 1; i <= 42; ++i) {
    want += ",3";
  }
  want +=
      ",42,42,42,Extremely Severe,Extremely Severe,Extremely Severe,2026-12-13T14:05:22Z,," + kEnd;
  EXPECT_EQ(row_of("p017.txt", {"Ilka", "Varnsdottir", "13/12/2026"}), want);
}

TEST(ResultTable, TheTimeSavedIsUtcToTheSecondAndEmptyWhereUnknown) {
  const std::pair<std::optional<std::int64_t>, std::string> times[] = {
      {kSaved, "2026-12-13T14:05:22Z"},
      {946'684'799, "1999-12-31T23:59:59Z"},
      {951'782'400, "2000-02-29T00:00:00Z"},
      {-14'182'940, "1969-07-20T20:17:40Z"},
      {-62'167'219'200, "0000-01-01T00:00:00Z"},
      {-62'167'219'201, "-0001-12-31T23:59:59Z"},
      {253'402'300'799, "9999-12-31T23:59:59Z"},
      {253'402'300'800, "+10000-01-01T00:00:00Z"},
      {100'000'000'000'000, "+3170843-11-07T09:46:40Z"},
      {-1'000'000'000'000, "-29719-04-05T22:13:20Z"},
      {100'000'000'000'000'000, "+3168875820-09-06T09:46:40Z"},  // beyond 32-bit years
      {-100'000'000'000'000'000, "-3168871881-04-27T14:13:20Z"},
      {std::nullopt, ""},
  };
  for (const auto& [saved, written] : times) {
    EXPECT_EQ(last_three_fields(row_of("p.txt", {"Ilka", "V", "d"}, {}, saved)), written + ",,");
  }
}

// A score hides what made it: a 10 and a -5 add up like a 3 and a 2.
TEST(ResultTable, TheAnswersOutsideTheLegendAreListed) {
  Answers answers{};
  answers.fill(1);
  EXPECT_EQ(last_three_fields(row_of("p.txt", {"Ilka", "V", "d"}, answers)),
            "2026-12-13T14:05:22Z,,");
  answers[0] = 10;
  answers[1] = -5;
  answers[41] = 2147483647;
  EXPECT_EQ(last_three_fields(row_of("p.txt", {"Ilka", "V", "d"}, answers)),
            "2026-12-13T14:05:22Z,Q1 Q2 Q42,");
}

// An abandoned questionnaire's zeros look like a healthy respondent's: this column tells them.
TEST(ResultTable, WhereTheAnswersStoppedIsTheLastColumn) {
  Answers answers{};
  answers[10] = 2147483647;
  const std::pair<EarlyEnd, std::string> ends[] = {
      {{10, StopReason::not_a_number, 0}, "Q10"},
      {{1, StopReason::input_ended, 0}, "Q1"},
      {{11, StopReason::beyond_32_bits, 2147483647}, "Q11"},
  };
  for (const auto& [end, column] : ends) {
    EXPECT_EQ(last_three_fields(row_of("p.txt", {"Ilka", "V", "d"}, answers, kSaved, end)),
              "2026-12-13T14:05:22Z,Q11," + column);
  }
}

// A record that ended early counts nothing it was never given: the items never answered, and
// the scores and bands made of their zeros, are empty cells; what was answered is kept.
TEST(ResultTable, WhatWasNeverAnsweredIsAnEmptyCell) {
  struct Case {
    EarlyEnd end;
    int answered;  ///< the items before the first never answered
  };
  const Case cases[] = {
      {{5, StopReason::not_a_number, 0}, 4},
      {{1, StopReason::input_ended, 0}, 0},
      {{7, StopReason::beyond_32_bits, 2147483647}, 7},  // Q7 holds the limit it was given
      {{5, StopReason::cut_short, 2}, 5},                // Q5 holds the digits before the point
      {{42, StopReason::input_ended, 0}, 41},
      {{42, StopReason::cut_short, 2}, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stopped at Q" + std::to_string(c.end.item));
    Answers answers{};
    answers.fill(2);
    if (c.end.why != StopReason::cut_short && c.end.why != StopReason::beyond_32_bits) {
      answers[static_cast<std::size_t>(c.end.item - 1)] = 0;
    } else {
      answers[static_cast<std::size_t>(c.end.item - 1)] = c.end.kept;
    }
    for (int item = c.answered + 1; item <= 42; ++item) {
      answers[static_cast<std::size_t>(item - 1)] = 0;
    }
    std::string want = "p.txt,Ilka,V,d";
    for (int item = 1; item <= 42; ++item) {
      want += ',';
      if (item <= c.answered) {
        want += std::to_string(answers[static_cast<std::size_t>(item - 1)]);
      }
    }
    want += ",,,,,,,2026-12-13T14:05:22Z,";
    want += c.end.why == StopReason::beyond_32_bits ? "Q7" : "";
    want += ",Q" + std::to_string(c.end.item) + kEnd;
    EXPECT_EQ(row_of("p.txt", {"Ilka", "V", "d"}, answers, kSaved, c.end), want);
  }
}

struct Field {
  std::string typed;
  std::string written;
};

TEST(ResultTable, TextFieldsAreQuotedAndDefusedAsNeeded) {
  const Field fields[] = {
      {"Z\xC3\xB6\xE6\x9D\xB1", "Z\xC3\xB6\xE6\x9D\xB1"},  // UTF-8 as stored
      {"a,b", "\"a,b\""},
      {"say\"hi\"", "\"say\"\"hi\"\"\""},
      {"=1+1", "'=1+1"},
      {"+4", "'+4"},
      {"-2", "'-2"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"=HYPERLINK(\"x\",1)", "\"'=HYPERLINK(\"\"x\"\",1)\""},
      {"\rx", "\"'\rx\""},
      {"a=b", "a=b"},
  };
  for (const Field& f : fields) {
    const std::string row = row_of(f.typed, {"Ilka", "Varnsdottir", "13/12/2026"});
    EXPECT_TRUE(row.starts_with(f.written + ",Ilka,")) << row.substr(0, 40);
    const std::string as_name = row_of("p.txt", {f.typed, "Varnsdottir", "13/12/2026"});
    EXPECT_TRUE(as_name.starts_with("p.txt," + f.written + ",Varnsdottir,"))
        << as_name.substr(0, 40);
  }
}

}  // namespace
}  // namespace vesk42
