// Typed words: storage that grows without copying.
#include "record/word.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace vesk42 {

void Word::Free::operator()(char* block) const noexcept {
  std::free(block);  // the block grows with realloc
}

Word::Word(std::string_view text) {
  if (!append(text)) {
    throw std::bad_alloc();
  }
}

// Zeroing both counts matches the null block left in `other`, so a later append to it allocates
// afresh.
Word::Word(Word&& other) noexcept
    : data_(std::move(other.data_)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

// `other` is already a separate word, so its destructor frees the old block after the swap.
Word& Word::operator=(Word other) noexcept {
  std::swap(data_, other.data_);
  std::swap(size_, other.size_);
  std::swap(capacity_, other.capacity_);
  return *this;
}

bool Word::append(std::string_view text) {
  if (text.size() > capacity_ - size_) {
    if (text.size() > std::numeric_limits<std::size_t>::max() / 2 - size_) {
      return false;
    }
    // At least doubling keeps regrowth rare: a full 64-byte block given 1 more byte becomes 128,
    // not 65.
    const std::size_t wanted = std::max({size_ + text.size(), 2 * capacity_, std::size_t{64}});
    // realloc moves a large block by remapping its pages, without copying or touching them.
    void* grown = std::realloc(data_.get(), wanted);
    // A failed realloc leaves the old block alive and owned by `data_`, so the word is unchanged.
    if (grown == nullptr) {
      return false;
    }
    // realloc has already disposed of the old block; without this release, reset would free it
    // again.
    static_cast<void>(data_.release());
    data_.reset(static_cast<char*>(grown));
    capacity_ = wanted;
  }
  if (!text.empty()) {
    std::memcpy(data_.get() + size_, text.data(), text.size());
    size_ += text.size();
  }
  return true;
}

// Both arguments are clamped: on "abcdef", keep(4, 9) leaves "ef". Capacity stays.
void Word::keep(std::size_t from, std::size_t length) noexcept {
  from = std::min(from, size_);
  length = std::min(length, size_ - from);
  if (length > 0 && from > 0) {
    // The two ranges may overlap, which memcpy does not allow.
    std::memmove(data_.get(), data_.get() + from, length);
  }
  size_ = length;
}

void Word::clear() noexcept {
  data_.reset();
  size_ = 0;
  capacity_ = 0;
}

}  // namespace vesk42
