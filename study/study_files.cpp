// Each listing kept as it came, with the number of its first file: a number is found by halving.
#include "study/study_files.hpp"

#include <algorithm>
#include <iterator>

namespace vesk42 {

std::size_t StudyFiles::add(NameList files) {
  // An empty listing is kept too: the last listing is always the one taken on last. A number
  // names the last list whose first it is not below, which an empty one never is.
  const std::size_t first = count_;
  count_ += files.size();
  firsts_.push_back(first);
  lists_.push_back(std::move(files));
  return first;
}

std::size_t StudyFiles::add(std::string_view file) {
  NameList one;
  one.add(file);
  return add(std::move(one));
}

std::string StudyFiles::name(std::size_t number) const {
  const auto after = std::ranges::upper_bound(firsts_, number);
  const auto list = static_cast<std::size_t>(std::distance(firsts_.begin(), after)) - 1;
  return lists_[list][number - firsts_[list]];
}

bool StudyFiles::last_listed(std::string_view file) const {
  return !lists_.empty() && lists_.back().contains(file);
}

}  // namespace vesk42
