// Reading a word exactly as `in >> std::string` does.
#include "interview/read_word.hpp"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace vesk42 {
namespace {

/// Hands out its text a few characters at a time, as a console hands out what has been typed.
class TrickleBuffer : public std::streambuf {
 public:
  TrickleBuffer(std::string text, std::size_t piece) : text_(std::move(text)), piece_(piece) {
    // The read area starts empty, with all three pointers at the beginning, so the very first read
    // goes through underflow. The pointers lead into text_, which therefore must not change
    // afterwards.
    setg(text_.data(), text_.data(), text_.data());
  }

 protected:
  int_type underflow() override {
    if (gptr() == text_.data() + text_.size()) {
      return traits_type::eof();
    }
    // The area grows by one piece from the current position, at most to the end of the text. With
    // pieces of 3, Ilka comes as Ilk, then a, then the end.
    setg(text_.data(), gptr(), std::min(gptr() + piece_, text_.data() + text_.size()));
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string text_;
  std::size_t piece_;
};

struct Reading {
  std::vector<std::string> words;
  std::vector<std::ios::iostate> states;
  std::string unread;
};

template <typename ReadOne>
Reading read_three(std::streambuf& source, ReadOne read_one) {
  std::istream in(&source);
  Reading reading;
  // Three reads are made even after one has failed, and the state is kept after each, so both
  // readers have to agree on when the eof and fail bits appear and on what a failed stream does
  // next.
  for (int i = 0; i < 3; ++i) {
    reading.words.push_back(read_one(in));
    reading.states.push_back(in.rdstate());
  }
  in.clear();
  reading.unread.assign(std::istreambuf_iterator<char>(in), {});
  return reading;
}

const std::string kLong(40'000, 'x');  // longer than any block the reader takes at once

const std::vector<std::string> kInputs = {
    "",
    "Ilka",
    "Ilka Varnsdottir 13/12/2026\n1\n",
    "  \t\n\v\f\r Ilka\r\nVarnsdottir",
    " \n\t ",
    std::string("I\0l\xC5\x82ka\x85 \xA0x", 10),
    "Ilka\n",
    kLong + " " + kLong + "y\n" + kLong,
    "a b",
};

TEST(ReadWord, BehavesAsStringExtractionWhateverTheBuffering) {
  for (const std::string& input : kInputs) {
    // A piece of 1 makes each character a refill, while the last size hands over the whole input
    // at once, so a word is read both across pieces and within one.
    for (std::size_t piece :
         {std::size_t{1}, std::size_t{3}, std::size_t{4096}, input.size() + 1}) {
      TrickleBuffer for_string(input, piece);
      const Reading expected = read_three(for_string, [](std::istream& in) {
        std::string word;
        in >> word;
        return word;
      });
      TrickleBuffer for_word(input, piece);
      const Reading actual = read_three(for_word, [](std::istream& in) {
        Word word;
        read_word(in, word);
        return std::string(word.view());
      });
      const auto context =
          testing::PrintToString(input.substr(0, 40)) + " in pieces of " + std::to_string(piece);
      EXPECT_EQ(actual.words, expected.words) << context;
      EXPECT_EQ(actual.states, expected.states) << context;
      EXPECT_EQ(actual.unread, expected.unread) << context;
    }
  }
}

TEST(ReadWord, LeavesTheWordAsItWasWhenTheInputHasAlreadyFailed) {
  std::istringstream in("Ilka");
  in.setstate(std::ios::failbit);
  // A word that already holds text shows whether the reader empties its target before it looks at
  // the state of the stream.
  Word word = "kept";
  read_word(in, word);
  EXPECT_EQ(word, "kept");
}

}  // namespace
}  // namespace vesk42
