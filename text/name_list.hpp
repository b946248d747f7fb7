// Many names in one buffer, all in one folder: a listing of a million files costs the names'
// bytes and an offset each, not a string each.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vesk42 {

class NameList {
 public:
  NameList() = default;
  /// Names joined, when asked for whole, to `folder` (which ends in its separator, or is empty).
  explicit NameList(std::string folder) : folder_(std::move(folder)) {}

  void add(std::string_view name);
  std::size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  /// The `index`th name as it was added, without the folder.
  std::string_view name(std::size_t index) const;
  /// The `index`th name joined to the folder.
  std::string operator[](std::size_t index) const;
  /// Whether `path` is one of the names joined to the folder.
  bool contains(std::string_view path) const;
  /// Puts the names in the order `before` gives, a strict weak order on names.
  void sort(bool (*before)(std::string_view, std::string_view));

 private:
  std::string folder_;
  std::string bytes_;
  std::vector<std::size_t> ends_;
};

}  // namespace vesk42
