// Typed words: storage that grows without copying, and a block-wise reader.
#include "console/word.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale>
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

Word::Word(Word&& other) noexcept
    : data_(std::move(other.data_)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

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
    const std::size_t wanted = std::max({size_ + text.size(), 2 * capacity_, std::size_t{64}});
    // realloc moves a large block by remapping its pages, without copying or touching them.
    void* grown = std::realloc(data_.get(), wanted);
    if (grown == nullptr) {
      return false;
    }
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

void Word::clear() noexcept {
  data_.reset();
  size_ = 0;
  capacity_ = 0;
}

std::istream& read_word(std::istream& in, Word& word) {
  const std::istream::sentry skip_whitespace(in);
  if (!skip_whitespace) {
    return in;
  }
  word.clear();
  const auto& ctype = std::use_facet<std::ctype<char>>(in.getloc());
  std::ios::iostate state = std::ios::goodbit;
  std::array<char, std::size_t{16} * 1024> chunk;  // filled before it is read: no need to clear
  try {
    std::streambuf& source = *in.rdbuf();
    for (;;) {
      const auto next = source.sgetc();
      if (std::streambuf::traits_type::eq_int_type(next, std::streambuf::traits_type::eof())) {
        state |= std::ios::eofbit;
        break;
      }
      if (ctype.is(std::ctype_base::space, std::streambuf::traits_type::to_char_type(next))) {
        break;
      }
      // Take what the buffer already holds, never more: asking for more could wait for typing.
      const std::streamsize wanted = std::clamp<std::streamsize>(
          source.in_avail(), 1, static_cast<std::streamsize>(chunk.size()));
      const std::streamsize got = source.sgetn(chunk.data(), wanted);
      const char* const end = chunk.data() + got;
      const char* const space = ctype.scan_is(std::ctype_base::space, chunk.data(), end);
      // The whitespace that ends the word, and what follows it, stay unread.
      for (auto taken_too_far = end - space; taken_too_far > 0; --taken_too_far) {
        source.sungetc();
      }
      if (!word.append({chunk.data(), static_cast<std::size_t>(space - chunk.data())})) {
        word.clear();
        state |= std::ios::badbit;
        break;
      }
      if (space != end) {
        break;
      }
    }
  } catch (...) {
    word.clear();
    state |= std::ios::badbit;
  }
  if (word.empty() && (state & std::ios::badbit) == 0) {
    state |= std::ios::failbit;
  }
  in.setstate(state);
  return in;
}

}  // namespace vesk42
