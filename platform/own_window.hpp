// A console window of the program's own, which closes the moment the program ends (Windows,
// started from Explorer or a shortcut), and waiting for ENTER before it does.
// Windows only: a terminal outlives the programs run in it, so Linux's half is the inline one here.
#pragma once

namespace vesk42 {

#ifdef _WIN32
/// True when no other program shares the console and all three standard streams are on it.
bool console_is_its_own();
/// Drops the keys typed at the console and not yet read.
void forget_typed_ahead();
/// Waits until ENTER is pressed at the console. Returns at once when the console cannot be read;
/// Ctrl-C and closing the window end the program as ever.
void wait_for_enter();
#else
/// A terminal outlives the programs run in it.
inline bool console_is_its_own() {
  return false;
}
inline void forget_typed_ahead() {}
inline void wait_for_enter() {}
#endif

}  // namespace vesk42
