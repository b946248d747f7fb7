// The item bank and the scale key derived from it.
#include "questionnaire/item_bank.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace vesk42 {
namespace {

// The lists compare element by element, so order counts as well as membership: 5 before 3 under
// Depression would fail.
TEST(ScaleKey, ListsEachScalesItemsInAscendingOrder) {
  EXPECT_EQ(items_of(Scale::Depression),
            (std::array<int, 14>{3, 5, 10, 13, 16, 17, 21, 24, 26, 31, 34, 37, 38, 42}));
  EXPECT_EQ(items_of(Scale::Anxiety),
            (std::array<int, 14>{2, 4, 7, 9, 15, 19, 20, 23, 25, 28, 30, 36, 40, 41}));
  EXPECT_EQ(items_of(Scale::Stress),
            (std::array<int, 14>{1, 6, 8, 11, 12, 14, 18, 22, 27, 29, 32, 33, 35, 39}));
}

TEST(ScaleKey, PartitionsTheBankWithNothingLeftOverOrCountedTwice) {
  // Joined and sorted, the lists must equal 1 to 42 exactly. An item on two scales shows as a
  // repeat and an item on none as a gap, and either makes the vectors differ.
  std::vector<int> all;
  for (Scale scale : kResultOrder) {
    const auto numbers = items_of(scale);
    all.insert(all.end(), numbers.begin(), numbers.end());
  }
  std::ranges::sort(all);
  std::vector<int> one_to_42(42);
  std::ranges::generate(one_to_42, [n = 0]() mutable { return ++n; });
  EXPECT_EQ(all, one_to_42);
}

// An editor that trims trailing whitespace would silently change what the respondent reads.
TEST(ItemBank, OnlyItems3_16And36EndWithASpace) {
  std::vector<int> with_trailing_space;
  for (const Item& item : kItemBank) {
    if (item.wording.ends_with(' ')) {
      with_trailing_space.push_back(item.number);
    }
  }
  EXPECT_EQ(with_trailing_space, (std::vector<int>{3, 16, 36}));
}

TEST(ItemBank, WordingIsOneLineOfPrintableText) {
  for (const Item& item : kItemBank) {
    EXPECT_FALSE(item.wording.empty()) << "item " << item.number;
    // The range from space to tilde also shuts out tabs and line ends, which the result file uses
    // to divide wording from answer and item from item.
    EXPECT_TRUE(std::ranges::all_of(item.wording, [](char c) { return c >= ' ' && c <= '~'; }))
        << "item " << item.number;
  }
}

// Spellings such as "trival" and the doubled "I" must stay: the result reader compares labels
// exactly, so a corrected wording would make it reject results saved before. Indexes are one below
// item numbers: kItemBank[11] is item 12.
TEST(ItemBank, KeepsTheWordingAsWritten) {
  EXPECT_EQ(kItemBank[0].wording, "I found myself getting upset by quite trival things");
  EXPECT_EQ(kItemBank[11].wording, "I I felt that I was using a lot of nervous energy");
  EXPECT_EQ(kItemBank[29].wording,
            "I feared that I would be THROWN by some trivial but unfamiliar task");
  EXPECT_EQ(kItemBank[41].wording, "I found it difficult to work up the initiative to do things");
}

}  // namespace
}  // namespace vesk42
