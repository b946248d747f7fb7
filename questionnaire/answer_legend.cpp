// The answers that lie outside the legend's ratings.
#include "questionnaire/answer_legend.hpp"

namespace vesk42 {

std::vector<int> items_out_of_range(const Answers& answers) {
  std::vector<int> items;
  for (const Item& item : kItemBank) {
    if (!on_the_legend(answers[static_cast<std::size_t>(item.number - 1)])) {
      items.push_back(item.number);
    }
  }
  return items;
}

}  // namespace vesk42
