// Small studies built for a test: complete records whose Depression items are answered as given.
#pragma once

#include <array>
#include <cstdint>

#include "questionnaire/item_bank.hpp"
#include "questionnaire/scoring.hpp"
#include "record/run_record.hpp"

namespace vesk42 {

/// A complete record whose Depression items are answered `depression` (item by item), and whose
/// other items are all `others`.
inline RunRecord record_of(const std::array<std::int32_t, kItemsPerScale>& depression,
                           std::int32_t others = 0) {
  RunRecord record;
  record.answers.fill(others);
  const auto items = items_of(Scale::Depression);
  for (std::size_t i = 0; i < items.size(); ++i) {
    record.answers[static_cast<std::size_t>(items[i] - 1)] = depression[i];
  }
  record.scores = score(record.answers);
  return record;
}

inline std::array<std::int32_t, kItemsPerScale> all(std::int32_t answer) {
  std::array<std::int32_t, kItemsPerScale> answers{};
  answers.fill(answer);
  return answers;
}

}  // namespace vesk42
