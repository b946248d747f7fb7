// How long the platform waits for a share or another program, in one loop: each system's half
// gives its pauses and totals in a table of its own (linux/patience.cpp, windows/patience.cpp).
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <system_error>
#include <thread>
#include <utility>

namespace vesk42::file_system {

/// What the platform waits for. Nothing above the platform waits or tries again.
enum class Wait {
  /// A file just closed that a share still holds, or that another computer or program has open:
  /// it renames or removes no such file ("Device or resource busy", "File exists") until let go.
  let_go,
  /// A share's connection that dropped a moment (SMB through smbnetfs answers every call made
  /// meanwhile with an I/O error): the whole step is tried again.
  reconnect,
  /// The lock of a name that another save holds for the moment of its claim.
  name_lock,
  /// A file written in place that another run is writing (its lock on the file).
  in_place_lock,
  /// A result a listing found and the read then found gone: a share replaces a file in two
  /// steps (the name removed, then the new file renamed in), and a reader may fall between them.
  listed_file_back,
};

/// The pauses of one wait: the first, doubling up to the longest, until they add up to the total.
struct Patience {
  std::chrono::milliseconds first_pause;
  std::chrono::milliseconds longest_pause;
  std::chrono::milliseconds total;
};

/// The system's patience with `what`.
Patience patience(Wait what);

/// Each half's table: every wait with its patience.
template <std::size_t N>
constexpr Patience patience_in(const std::array<std::pair<Wait, Patience>, N>& table, Wait what) {
  for (const auto& [wait, allowed] : table) {
    if (wait == what) {
      return allowed;
    }
  }
  return {};
}

/// Runs `attempt` until `waiting` no longer holds of what it returned, or the patience for `what`
/// is spent; returns the last answer.
template <typename Attempt, typename Waiting>
auto persist(Wait what, const Attempt& attempt, const Waiting& waiting) {
  const Patience allowed = patience(what);
  auto answer = attempt();
  auto pause = allowed.first_pause;
  for (std::chrono::milliseconds waited{0}; waiting(answer) && waited < allowed.total;) {
    const auto step = std::min(pause, allowed.total - waited);
    std::this_thread::sleep_for(step);
    waited += step;
    pause = std::min(pause * 2, allowed.longest_pause);
    answer = attempt();
  }
  return answer;
}

/// Runs `attempt` (which returns a std::error_code) again while it answers as a share does that
/// is reconnecting: an I/O error.
template <typename Attempt>
std::error_code while_reconnecting(const Attempt& attempt) {
  return persist(Wait::reconnect, attempt,
                 [](std::error_code error) { return error == std::errc::io_error; });
}

}  // namespace vesk42::file_system
