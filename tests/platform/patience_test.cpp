// The platform's one way of waiting: each wait's pauses grow from the first to the longest and
// stop at the total, so that a wait tries often at first and never for longer than its table says.
#include "platform/internal/patience.hpp"

#include <gtest/gtest.h>
#include <system_error>

namespace vesk42::file_system {
namespace {

/// How many tries a wait that never ends makes within its patience: the pauses that fit, and one.
int tries_within(Patience allowed) {
  int tries = 1;
  auto pause = allowed.first_pause;
  for (std::chrono::milliseconds waited{0}; waited < allowed.total;
       pause = std::min(pause * 2, allowed.longest_pause)) {
    waited += std::min(pause, allowed.total - waited);
    ++tries;
  }
  return tries;
}

TEST(Patience, EveryWaitIsBoundedAndGrowsFromItsFirstPauseToItsLongest) {
  for (const Wait what : {Wait::let_go, Wait::reconnect, Wait::listed_file_back}) {
    const Patience allowed = patience(what);
    EXPECT_GT(allowed.first_pause.count(), 0);
    EXPECT_LE(allowed.first_pause, allowed.longest_pause);
    EXPECT_LE(allowed.longest_pause, allowed.total);
  }
}

TEST(Patience, AWaitThatNeverEndsTriesAsItsTableSaysAndGivesUp) {
  // A result a listing found and the read then found gone: pauses of 20 ms doubling, some two
  // and a half seconds in all, so that a share's two-step replacement is waited out.
  const Patience allowed = patience(Wait::listed_file_back);
  int tries = 0;
  const std::error_code last = persist(
      Wait::listed_file_back,
      [&] {
        ++tries;
        return std::make_error_code(std::errc::no_such_file_or_directory);
      },
      [](std::error_code error) { return error == std::errc::no_such_file_or_directory; });
  EXPECT_EQ(last, std::errc::no_such_file_or_directory);
  EXPECT_EQ(tries, tries_within(allowed));
  EXPECT_LE(tries, 10) << "pauses that do not grow try far too often";
  EXPECT_GE(allowed.total, std::chrono::milliseconds(2'000)) << "a share's replacement outwaited";
}

TEST(Patience, AWaitEndsAtTheFirstAnswerThatIsNoLongerWaitedFor) {
  int tries = 0;
  const std::error_code last = while_reconnecting([&] {
    ++tries;
    return tries < 3 ? std::make_error_code(std::errc::io_error) : std::error_code{};
  });
  EXPECT_FALSE(last);
  EXPECT_EQ(tries, 3);
}

}  // namespace
}  // namespace vesk42::file_system
