// A record's cells in the syntax's data: the date typed as SDATE reads it where SPSS's calendar
// holds it, the time saved as DATETIME reads it, and a name cut only before a whole character.
#include "study/spss_syntax.hpp"

#include <gtest/gtest.h>
#include <sstream>

#include "study/small_studies.hpp"

namespace vesk42 {
namespace {

// Where the variables stand: the table's columns, with date_typed after date.
constexpr std::size_t kFirstName = 1;
constexpr std::size_t kDateTyped = 4;
constexpr std::size_t kSaved = 53;

TEST(SpssRow, GivesTheDateTypedAsADayWhereSpssCountsDays) {
  const struct {
    std::string_view typed;
    std::string_view cell;
  } dates[] = {
      {"14/12/2026", "2026/12/14"}, {"1/2/1583", "1583/02/01"}, {"29/02/2024", "2024/02/29"},
      {"31/12/1582", ""},           {"31/02/2026", ""},         {"14.12.2026", ""},
  };
  for (const auto& date : dates) {
    RunRecord record = record_of(all(1));
    record.respondent.date = std::string(date.typed);
    EXPECT_EQ(spss_row("p.txt", record, std::nullopt, {}).cells[kDateTyped], date.cell)
        << date.typed;
  }
}

TEST(SpssRow, GivesTheTimeSavedAsDatetimeReadsIt) {
  const RunRecord record = record_of(all(1));
  EXPECT_EQ(spss_row("p.txt", record, 0, {}).cells[kSaved], "01-JAN-1970 00:00:00");
  EXPECT_EQ(spss_row("p.txt", record, 1797170722, {}).cells[kSaved], "13-DEC-2026 14:05:22");
  EXPECT_EQ(spss_row("p.txt", record, std::nullopt, {}).cells[kSaved], "");
}

TEST(SpssRow, CutsANameTooLongForAStringBeforeTheCharacterThatCrossesTheLimit) {
  RunRecord record = record_of(all(1));
  record.respondent.first_name = std::string(kLongestSpssString - 1, 'a') + "é";  // one byte over
  const SpssRow row = spss_row("p.txt", record, std::nullopt, {});
  EXPECT_TRUE(row.cut);
  EXPECT_EQ(row.cells[kFirstName], std::string(kLongestSpssString - 1, 'a'));
  record.respondent.first_name = std::string(kLongestSpssString, 'a');
  EXPECT_FALSE(spss_row("p.txt", record, std::nullopt, {}).cut);
}

TEST(SpssLayout, WritesNoLineForARowWiderThanMeasured) {
  RunRecord record = record_of(all(1));
  SpssLayout layout;
  layout.measure(spss_row("p.txt", record, std::nullopt, {}));
  std::ostringstream out;
  EXPECT_TRUE(layout.write_row(out, spss_row("p.txt", record, std::nullopt, {})));
  EXPECT_EQ(out.str().find('\n'), out.str().size() - 1);
  // The same file read again holds a longer name: no line, rather than one cut or out of place.
  record.respondent.first_name = "Longer than it was";
  out.str("");
  EXPECT_FALSE(layout.write_row(out, spss_row("p.txt", record, std::nullopt, {})));
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace vesk42
