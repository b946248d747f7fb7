// Keeping a console window of the program's own open until what ended the run has been read.
#pragma once

#include <functional>

namespace vesk42 {

/// The console window the program may have of its own (Windows, started by a double-click),
/// which closes the moment the program ends.
struct ConsoleWindow {
  bool its_own = false;
  /// Drops the keys typed so far: done before the line asking for ENTER is shown, so that what
  /// was typed ahead cannot close the window, and a key pressed once the line shows always can.
  std::function<void()> forget_typed_ahead;
  std::function<void()> wait_for_enter;
};

/// True when the window would close on text nobody had the time to read: it is the program's
/// own, and the run did not end with the exit prompt's two presses of ENTER waited for (a
/// refusal, wrong usage, an early end of the answers, the help).
constexpr bool pause_before_closing(bool its_own, bool exit_prompt_waited) {
  return its_own && !exit_prompt_waited;
}

}  // namespace vesk42
