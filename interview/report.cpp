// Writes the console results report: scores, severity lines, thanks; or the thanks alone.
#include "interview/report.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "record/score_line.hpp"

namespace vesk42 {
namespace {

// Puts a run's scores into words: write_report gathers the score lines in one string, then has
// classify pick each scale's band and band_text its verdict, and ends with write_thanks, which
// also serves alone. Scores and verdicts both follow kResultOrder, not the order of the table.
struct BandTexts {
  Scale scale;
  // cppcheck-suppress unusedStructMember ; read through band_text()
  std::array<std::string_view, kBandCount> by_band;
};

// Texts within a row must stand in the order of Band's values, which index them; the rows
// themselves may stand in any order, being found by scale.
constexpr std::array<BandTexts, kScaleCount> kBandTexts{{
    {Scale::Depression,
     {"\n\n Normal - NO DEPRESSION", "\n\n Mild DEPRESSION", "\n\n Moderate DEPRESSION",
      "\n\n Severe DEPRESSION", "\n\n Extremely Severe DEPRESSION"}},
    {Scale::Stress,
     {"\n\n Normal - NO STRESS", "\n\n Mild STRESS", "\n\n Moderate STRESS", "\n\n Severe STRESS",
      "\n\n Extremely Severe STRESS"}},
    {Scale::Anxiety,
     {"\n\n Normal - NO ANXIETY", "\n\n Mild ANXIETY", "\n\n Moderate ANXIETY",
      "\n\n Severe ANXIETY", "\n\n Extremely Severe ANXIETY\n\n"}},
}};

}  // namespace

std::string_view band_text(Scale scale, Band band) {
  // The search result is dereferenced at once, so a scale passed here needs its row in kBandTexts.
  const auto& texts = std::ranges::find(kBandTexts, scale, &BandTexts::scale)->by_band;
  return texts[static_cast<std::size_t>(band)];
}

void write_report(std::ostream& out, std::string_view first_name, const ScaleScores& scores) {
  out << "\n Hello \t" << first_name << "\t Your test results are as follows:\n\n";
  std::string text;
  for (Scale scale : kResultOrder) {
    text += ' ';
    append_score_line(text, scale, scores[scale]);
    text += "\n\n";
  }
  text += "The above scores have identified you experience\n";
  out << text;
  for (Scale scale : kResultOrder) {
    // Each verdict is on the screen before the next is worked out.
    out << band_text(scale, classify(scale, scores[scale])) << std::endl;
  }
  write_thanks(out);
}

void write_thanks(std::ostream& out) {
  out << "\nThank you for completing the VESK-42 V2\n\n";
}

}  // namespace vesk42
