// The console results report, byte for byte.
#include "interview/report.hpp"

#include <array>
#include <gtest/gtest.h>
#include <sstream>

#include "support/scores.hpp"

namespace vesk42 {
namespace {

using testing::scores_of;

// Writes the report into memory and returns it, so that spaces and line ends can be compared
// exactly.
std::string report(std::string_view first_name, const ScaleScores& scores) {
  std::ostringstream out;
  write_report(out, first_name, scores);
  return out.str();
}

// The arguments of scores_of are Depression, Stress and Anxiety, in the order in which the report
// lists them. Each severity line has two line ends in front, which come from band_text, and one
// behind it, which the report adds.
TEST(Report, AllNormal) {
  EXPECT_EQ(report("Ilka", scores_of(0, 0, 0)),
            "\n Hello \tIlka\t Your test results are as follows:\n\n"
            " Your Depression scale result is 0\n\n"
            " Your Stress scale result is 0\n\n"
            " Your Anxiety scale result is 0\n\n"
            "The above scores have identified you experience\n"
            "\n\n Normal - NO DEPRESSION\n"
            "\n\n Normal - NO STRESS\n"
            "\n\n Normal - NO ANXIETY\n"
            "\nThank you for completing the VESK-42 V2\n\n");
}

// The additional line ends belong to the text of this one band: band_text ends in two for
// extremely severe anxiety, the report adds its usual one, and the closing line begins with
// another, which makes four in a row.
TEST(Report, AllExtremelySevereAddsTwoBlankLinesAfterAnxiety) {
  EXPECT_EQ(report("Ilka", scores_of(42, 42, 42)),
            "\n Hello \tIlka\t Your test results are as follows:\n\n"
            " Your Depression scale result is 42\n\n"
            " Your Stress scale result is 42\n\n"
            " Your Anxiety scale result is 42\n\n"
            "The above scores have identified you experience\n"
            "\n\n Extremely Severe DEPRESSION\n"
            "\n\n Extremely Severe STRESS\n"
            "\n\n Extremely Severe ANXIETY\n\n\n"
            "\nThank you for completing the VESK-42 V2\n\n");
}

// Each scale gets its own verdict from its own bounds, always in the order Depression, Stress,
// Anxiety; 13 is Moderate depression but Normal stress.
TEST(Report, ClassifiesEachScaleByItsOwnBounds) {
  // With 13 in all three places, bounds taken from the wrong scale would change a verdict. The
  // text searched for runs from the heading to the closing line, so an extra or missing line in
  // between fails as well.
  const std::string text = report("Ilka", scores_of(13, 13, 13));
  EXPECT_NE(text.find("experience\n"
                      "\n\n Moderate DEPRESSION\n"
                      "\n\n Normal - NO STRESS\n"
                      "\n\n Moderate ANXIETY\n"
                      "\nThank"),
            std::string::npos)
      << text;
}

TEST(Report, WritesScoresInPlainDecimal) {
  // A score of -14 keeps its sign and still falls in Normal, so negative scores need no band of
  // their own. 30064771058 does not fit 32 bits, so scores have to be held and written in a wider
  // type, without separators or an exponent.
  const std::string text = report("Ilka", scores_of(-14, 30064771058, 7));
  EXPECT_NE(text.find(" Your Depression scale result is -14\n\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" Your Stress scale result is 30064771058\n\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n\n Normal - NO DEPRESSION\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n\n Extremely Severe STRESS\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n\n Mild ANXIETY\n"), std::string::npos) << text;
}

TEST(BandText, NamesTheBandAndTheScale) {
  EXPECT_EQ(band_text(Scale::Depression, Band::Mild), "\n\n Mild DEPRESSION");
  EXPECT_EQ(band_text(Scale::Stress, Band::Severe), "\n\n Severe STRESS");
  EXPECT_EQ(band_text(Scale::Anxiety, Band::Normal), "\n\n Normal - NO ANXIETY");
  EXPECT_EQ(band_text(Scale::Stress, Band::ExtremelySevere), "\n\n Extremely Severe STRESS");
}

// One pair of scale and band with the exact text band_text has to give for it, leading and
// trailing line ends included.
struct BandTextCase {
  Scale scale;
  Band band;
  std::string_view text;
};

// Every severity line as the respondent reads it, all fifteen.
constexpr std::array<BandTextCase, 15> kEveryBandText{{
    {Scale::Depression, Band::Normal, "\n\n Normal - NO DEPRESSION"},
    {Scale::Depression, Band::Mild, "\n\n Mild DEPRESSION"},
    {Scale::Depression, Band::Moderate, "\n\n Moderate DEPRESSION"},
    {Scale::Depression, Band::Severe, "\n\n Severe DEPRESSION"},
    {Scale::Depression, Band::ExtremelySevere, "\n\n Extremely Severe DEPRESSION"},
    {Scale::Stress, Band::Normal, "\n\n Normal - NO STRESS"},
    {Scale::Stress, Band::Mild, "\n\n Mild STRESS"},
    {Scale::Stress, Band::Moderate, "\n\n Moderate STRESS"},
    {Scale::Stress, Band::Severe, "\n\n Severe STRESS"},
    {Scale::Stress, Band::ExtremelySevere, "\n\n Extremely Severe STRESS"},
    {Scale::Anxiety, Band::Normal, "\n\n Normal - NO ANXIETY"},
    {Scale::Anxiety, Band::Mild, "\n\n Mild ANXIETY"},
    {Scale::Anxiety, Band::Moderate, "\n\n Moderate ANXIETY"},
    {Scale::Anxiety, Band::Severe, "\n\n Severe ANXIETY"},
    {Scale::Anxiety, Band::ExtremelySevere, "\n\n Extremely Severe ANXIETY\n\n"},
}};

TEST(Report, EveryBandHasItsOwnText) {
  // The texts are spelled out for each pair instead of being put together from scale and band,
  // since one of them breaks the pattern: extremely severe anxiety has two line ends at its end.
  for (const BandTextCase& c : kEveryBandText) {
    EXPECT_EQ(band_text(c.scale, c.band), c.text);
  }
}

}  // namespace
}  // namespace vesk42
