// The names laid end to end, each found by where it ends; sorting moves offsets, then lays the
// bytes down once more in the new order.
#include "text/name_list.hpp"

#include <algorithm>
#include <numeric>

namespace vesk42 {

void NameList::add(std::string_view name) {
  bytes_ += name;
  ends_.push_back(bytes_.size());
}

std::string_view NameList::name(std::size_t index) const {
  const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
  return std::string_view(bytes_).substr(begin, ends_[index] - begin);
}

std::string NameList::operator[](std::size_t index) const {
  std::string path = folder_;
  path += name(index);
  return path;
}

bool NameList::contains(std::string_view path) const {
  if (!path.starts_with(folder_)) {
    return false;
  }
  path.remove_prefix(folder_.size());
  for (std::size_t index = 0; index < size(); ++index) {
    if (name(index) == path) {
      return true;
    }
  }
  return false;
}

void NameList::sort(bool (*before)(std::string_view, std::string_view)) {
  std::vector<std::size_t> order(size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::ranges::stable_sort(order,
                           [&](std::size_t a, std::size_t b) { return before(name(a), name(b)); });
  NameList sorted(folder_);
  sorted.bytes_.reserve(bytes_.size());
  sorted.ends_.reserve(ends_.size());
  for (const std::size_t index : order) {
    sorted.add(name(index));
  }
  bytes_ = std::move(sorted.bytes_);
  ends_ = std::move(sorted.ends_);
}

}  // namespace vesk42
