// Classifies a scale score by the band table.
#include "questionnaire/severity.hpp"

#include <algorithm>

namespace vesk42 {

Band classify(Scale scale, Score score) {
  const auto& bounds = std::ranges::find(kBandTable, scale, &BandBounds::scale)->upper;
  // The first band whose upper bound the score does not exceed; past every bound is the last band.
  const auto band = std::ranges::lower_bound(bounds, score) - bounds.begin();
  return static_cast<Band>(band);
}

}  // namespace vesk42
