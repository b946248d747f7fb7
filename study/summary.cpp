// The summary's counts and sums, record by record: no record is kept once it is counted, only
// its fingerprint and its file's number.
#include "study/summary.hpp"

#include <algorithm>
#include <numeric>

#include "questionnaire/answer_legend.hpp"

namespace vesk42 {

// Each record ends in one of three places: the list of those read twice, the list set aside, or
// the figures. The check against seen_ comes first, so a repeat changes no count, date or sum. A
// record set aside still raises records_ and widens the saved range, so records_ equals complete_
// plus the length of set_aside_. SetAside packs its reasons into a bit mask and a number, and
// unpacks them when asked. Files without a record share one list, where unread_ counts the faults.
std::optional<std::size_t> StudySummary::add(std::size_t number, const RunRecord& record,
                                             std::optional<std::int64_t> saved) {
  if (const std::optional<std::size_t> first = seen_.first_reading(record, number)) {
    read_twice_.push_back({number, *first});
    return first;
  }
  ++records_;
  if (saved) {
    earliest_ = earliest_ ? std::min(*earliest_, *saved) : *saved;
    latest_ = latest_ ? std::max(*latest_, *saved) : *saved;
  }
  // A record can both stop early and hold answers out of range. It then raises both counts but
  // takes one entry in set_aside_, so the two counts may add up to more than the entries.
  if (!counts_in_figures(record)) {
    std::vector<int> off = items_out_of_range(record.answers);
    ended_early_ += record.stopped ? 1 : 0;
    out_of_range_ += off.empty() ? 0 : 1;
    set_aside_.emplace_back(
        number, record.stopped ? std::optional<int>(record.stopped->item) : std::nullopt, off);
    return std::nullopt;
  }
  ++complete_;
  for (const Scale scale : kResultOrder) {
    ScaleFigures& tally = scales_[static_cast<std::size_t>(scale)];
    const Score total = record.scores[scale];
    ++tally.bands[static_cast<std::size_t>(classify(scale, total))];
    // The clamp keeps the index inside the histogram; the sums below take the total as it is.
    ++tally.histogram[static_cast<std::size_t>(std::clamp<Score>(total, 0, kTopScore))];
    tally.sum += total;
    tally.sum_of_squares += total * total;
    const auto items = items_of(scale);
    for (std::size_t i = 0; i < items.size(); ++i) {
      // Items are numbered from 1 and answers are stored from 0.
      const std::int64_t answer = record.answers[static_cast<std::size_t>(items[i] - 1)];
      tally.item_sums[i] += answer;
      tally.item_sums_of_squares[i] += answer * answer;
      tally.item_products[i] += answer * total;
    }
  }
  for (std::size_t pair = 0; pair < kScalePairs.size(); ++pair) {
    products_[pair] +=
        record.scores[kScalePairs[pair].first] * record.scores[kScalePairs[pair].second];
  }
  return std::nullopt;
}

// Item n sets bit n - 1, so items 1 and 3 give binary 101, which is 5. The shift needs item
// numbers from 1 to 64.
SetAside::SetAside(std::size_t file, std::optional<int> stopped_at,
                   const std::vector<int>& out_of_range)
    : file_(file),
      out_of_range_(std::accumulate(
          out_of_range.begin(), out_of_range.end(), std::uint64_t{0},
          [](std::uint64_t bits, int item) { return bits | std::uint64_t{1} << (item - 1); })),
      stopped_at_(stopped_at.value_or(0)) {}

std::optional<int> SetAside::stopped_at() const {
  return stopped_at_ == 0 ? std::nullopt : std::optional<int>(stopped_at_);
}

std::vector<int> SetAside::out_of_range() const {
  std::vector<int> items;
  for (int item = 1; item <= static_cast<int>(kItemCount); ++item) {
    if ((out_of_range_ >> (item - 1) & 1) != 0) {
      items.push_back(item);
    }
  }
  return items;
}

void StudySummary::unread(const std::string& file, const std::string& reason) {
  not_counted_.push_back({file, reason, true});
  ++unread_;
}

void StudySummary::left_out(const std::string& file, const std::string& reason) {
  not_counted_.push_back({file, reason, false});
}

}  // namespace vesk42
