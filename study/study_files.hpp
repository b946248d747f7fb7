// The files a study's reading went through, numbered in the order read: what a record's number
// names, long after its file was read, without a string held for each.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/name_list.hpp"

namespace vesk42 {

class StudyFiles {
 public:
  /// Takes a listing's files on as the next numbers; returns the first's.
  std::size_t add(NameList files);
  /// Takes one file on as the next number, and returns it.
  std::size_t add(std::string_view file);
  /// The files numbered so far.
  std::size_t size() const { return count_; }
  /// The file numbered `number`, as it was read.
  std::string name(std::size_t number) const;
  /// Whether `file` is one of the files of the listing taken on last, which may have none.
  bool last_listed(std::string_view file) const;

 private:
  std::vector<NameList> lists_;
  std::vector<std::size_t> firsts_;  ///< the number of each list's first file
  std::size_t count_ = 0;
};

}  // namespace vesk42
