// One typed word, held as typed.
#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace vesk42 {

/// A word exactly as typed, with no limit on its length. It is held in one block that grows in
/// place where the system allows, so that a word of hundreds of megabytes costs about its own
/// size in memory while it is read, not twice that.
class Word {
 public:
  Word() = default;
  // A word is its text: it converts from text as a string does.
  // cppcheck-suppress noExplicitConstructor
  Word(std::string_view text);
  // cppcheck-suppress noExplicitConstructor
  Word(const char* text) : Word(std::string_view(text)) {}
  // cppcheck-suppress noExplicitConstructor
  Word(const std::string& text) : Word(std::string_view(text)) {}
  Word(const Word& other) : Word(other.view()) {}
  Word(Word&& other) noexcept;
  Word& operator=(Word other) noexcept;
  ~Word() = default;

  std::string_view view() const { return {data_.get(), size_}; }
  operator std::string_view() const { return view(); }
  bool empty() const { return size_ == 0; }

  /// Adds `text` at the end. Returns false, with the word as it was, if memory ran out.
  bool append(std::string_view text);
  void clear() noexcept;
  /// Keeps only the `length` bytes from `from` (a part of the word itself, such as the word
  /// without the spaces around it), moved to the front of the same block: no copy is made.
  void keep(std::size_t from, std::size_t length) noexcept;

  friend bool operator==(const Word& word, std::string_view text) { return word.view() == text; }
  friend std::ostream& operator<<(std::ostream& out, const Word& word) {
    return out << word.view();
  }

 private:
  struct Free {
    void operator()(char* block) const noexcept;
  };
  std::unique_ptr<char, Free> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace vesk42
