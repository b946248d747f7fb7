// The 42 items of the questionnaire, their wording and scale, and the scale key derived from them.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "questionnaire/scale.hpp"

namespace vesk42 {

// Holds the questionnaire as one compile-time table and derives the scale key from it, so that
// wording, order and key cannot drift apart. Each entry carries its number and its scale; items_of
// walks the table in order and picks out the numbers belonging to one scale. Nothing here changes
// at run time. The checks at the end run during compilation, and items_of relies on them: its
// fixed-size result is exactly filled only while each scale has its full share of items.
struct Item {
  // Counted from 1, while arrays count from 0: items_off_the_legend reads the answer to item 5 at
  // index 4, so a wrong number would pick up another item's answer.
  int number;
  /// Exactly as shown to the respondent, typos and trailing spaces included.
  std::string_view wording;
  // The key is computed from this field, so moving an item to another scale needs no second list
  // changed.
  Scale scale;
};

// Sizes the table: a 43rd entry would not compile, and with only 41 the last element would be
// filled with number 0, which numbered_in_order refuses because it expects 42 there.
inline constexpr std::size_t kItemCount = 42;
// Three scales of 14 make up the 42 items, so the three counts checked below leave no item outside
// them.
inline constexpr std::size_t kItemsPerScale = 14;

/// The item bank in number order; item n sits at index n - 1.
inline constexpr std::array<Item, kItemCount> kItemBank{{
    {1, "I found myself getting upset by quite trival things", Scale::Stress},
    {2, "I was aware of dryness of my mouth", Scale::Anxiety},
    {3, "I couldn't seem to experience any positive feeling at all ", Scale::Depression},
    {4,
     "I experienced breathing difficulty e.g excessively rapid breathing, breathlessness in the "
     "absence of physical exertion",
     Scale::Anxiety},
    {5, "I couldn't seem to get going", Scale::Depression},
    {6, "I tended to over-react to situations", Scale::Stress},
    {7, "I had a feeling of shakiness e.g, legs going to give way", Scale::Anxiety},
    {8, "I found it difficult to relax", Scale::Stress},
    {9, "I found myself in situations that made me so anxious I was most relieved when they ended",
     Scale::Anxiety},
    {10, "I felt that I had nothing to look forward to", Scale::Depression},
    {11, "I found myself getting upset rather easily", Scale::Stress},
    {12, "I I felt that I was using a lot of nervous energy", Scale::Stress},
    {13, "I felt sad and depressed", Scale::Depression},
    {14,
     "I found myself getting impatient when I was delayed in any way e.g lifts, traffic lights, "
     "being kept waiting",
     Scale::Stress},
    {15, "I had a feeling of faintness", Scale::Anxiety},
    {16, "I felt I had lost interest in just about everything ", Scale::Depression},
    {17, "I felt I wasn't much of a person", Scale::Depression},
    {18, "I felt that I was rather touchy", Scale::Stress},
    {19,
     "I perspired noticebly e.g hands sweaty in the absence of high temperatures or physical "
     "exertion",
     Scale::Anxiety},
    {20, "I felt scared without any good reason", Scale::Anxiety},
    {21, "I felt that life wasn't worthwhile", Scale::Depression},
    {22, "I found it hard to wind down", Scale::Stress},
    {23, "I had difficulty in swallowing", Scale::Anxiety},
    {24, "I couldn't seem to get any enjoyment out of the things i did", Scale::Depression},
    {25,
     "I was aware of the action of my heart in the absence of physical exertion e.g sense of heart "
     "rate increase, heart missing a beat",
     Scale::Anxiety},
    {26, "I felt down hearted and blue", Scale::Depression},
    {27, "I found that I was very irritable", Scale::Stress},
    {28, "I felt I was close to panic", Scale::Anxiety},
    {29, "I found it hard to calm down after somthing upset me", Scale::Stress},
    {30, "I feared that I would be THROWN by some trivial but unfamiliar task", Scale::Anxiety},
    {31, "I was unable to become enthusiastic about anything", Scale::Depression},
    {32, "I found it difficult to tolerate interruptions to what I was doing", Scale::Stress},
    {33, "I was in a state of nervous tension", Scale::Stress},
    {34, "I felt I was pretty worthless", Scale::Depression},
    {35, "I was intolerant of anything that kept me from getting on with what I was doing",
     Scale::Stress},
    {36, "I felt terrified ", Scale::Anxiety},
    {37, "I could see nothing in the future to be hopeful about", Scale::Depression},
    {38, "I felt that life was meaningless", Scale::Depression},
    {39, "I found myself getting agitated", Scale::Stress},
    {40, "I was worried about situations in which I might panic and make a fool of myself",
     Scale::Anxiety},
    {41, "I experienced trembling e.g in my hands", Scale::Anxiety},
    {42, "I found it difficult to work up the initiative to do things", Scale::Depression},
}};

/// The scale key: the numbers of one scale's items, ascending.
constexpr std::array<int, kItemsPerScale> items_of(Scale scale) {
  // Starts as zeros, and 0 is no item's number: a place left unfilled would show as 0.
  std::array<int, kItemsPerScale> numbers{};
  std::size_t found = 0;
  for (const Item& item : kItemBank) {
    // The bound keeps a surplus item from being written past the array's end; it would be dropped
    // silently, which the counts checked below rule out.
    if (item.scale == scale && found < numbers.size()) {
      // Ascending because the table is, with no sorting: Scale::Stress gives 1, 6, 8, 11 and so on
      // up to 39.
      numbers[found] = item.number;
      ++found;
    }
  }
  return numbers;
}

constexpr bool numbered_in_order() {
  for (std::size_t i = 0; i < kItemBank.size(); ++i) {
    // One comparison catches gaps, duplicates and swapped entries alike, since index 4 accepts
    // nothing but 5. The cast keeps the comparison between signed numbers.
    if (kItemBank[i].number != static_cast<int>(i) + 1) {
      return false;
    }
  }
  return true;
}

// The bank must stay a numbered sequence split evenly between the scales; a slip in an edit of the
// table above stops the build instead of skewing a score.
static_assert(numbered_in_order());
// Counts entries through their scale field. An item moved to another scale leaves 13 here and 15
// there, so two of the three checks fail; two items that trade scales keep the counts and pass.
static_assert(std::ranges::count(kItemBank, Scale::Depression, &Item::scale) == kItemsPerScale);
static_assert(std::ranges::count(kItemBank, Scale::Anxiety, &Item::scale) == kItemsPerScale);
static_assert(std::ranges::count(kItemBank, Scale::Stress, &Item::scale) == kItemsPerScale);

}  // namespace vesk42
