// The words the page gives a figure that the records cannot give, and the caution of a small
// study: never a NaN, never an empty cell.
#include "study/page/html.hpp"
#include "study/page/page_parts.hpp"
#include "text/ascii.hpp"

namespace vesk42::page {

// Supplies words for figures that may be missing, and a caution for small studies. figure() prints
// an estimate's value where there is one and otherwise turns its reason into a phrase, using scale
// or item only for the reasons that name them. small_study_caution() returns a ready HTML line, or
// an empty string from kSteadyRecords upwards, so its result can be appended without a test.
std::string figure(const Estimate& estimate, int decimals, Scale scale, int item) {
  if (estimate.value) {
    return html::fixed(*estimate.value, decimals);
  }
  switch (estimate.why) {
    case Unknown::too_few_records:
      return "none: fewer than 2 complete records";
    case Unknown::scores_never_vary:
      return "none: every complete record has the same " + std::string(name_of(scale)) + " score";
    case Unknown::answers_never_vary:
      return "none: every complete record answers Q" + html::integer(item) + " alike";
    case Unknown::rest_never_varies:
      return "none: the scale’s other " + html::integer(kItemsPerScale - 1) +
             " items add up to the same in every complete record";
  }
  // Reached only if the reason matches no case above; without a default label, a compiler can warn
  // when an enumerator is added.
  return "none";
}

std::string small_study_caution(std::int64_t complete) {
  if (complete >= kSteadyRecords) {
    return {};
  }
  std::string caution;
  html::line(caution, "p", {{"class", "caution"}},
             "Only " + html::integer(complete) + " complete record" + (complete == 1 ? "" : "s") +
                 ": below " + html::integer(kSteadyRecords) +
                 ", Cronbach’s alpha, its interval and the item figures are unstable and may "
                 "change much with every record added. Read them with caution.");
  return caution;
}

std::string id_of(Scale scale) {
  return lowercase(name_of(scale));
}

}  // namespace vesk42::page
