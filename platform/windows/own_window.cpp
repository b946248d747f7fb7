// A console window of the program's own on Windows, which closes the moment the program ends:
// told apart from a shared console, and made to wait for ENTER.
#include "platform/own_window.hpp"

#include <algorithm>
#include <array>
#include <windows.h>

#include "platform/windows/console_of.hpp"

namespace vesk42 {

bool console_is_its_own() {
  if (console_of(0) == nullptr || console_of(1) == nullptr || console_of(2) == nullptr) {
    return false;
  }
  // Started from a console program (cmd.exe, PowerShell), the console is shared with it.
  std::array<DWORD, 2> programs{};
  return ::GetConsoleProcessList(programs.data(), static_cast<DWORD>(programs.size())) == 1;
}

void forget_typed_ahead() {
  if (const HANDLE console = console_of(0)) {
    ::FlushConsoleInputBuffer(console);
  }
}

void wait_for_enter() {
  const HANDLE console = console_of(0);
  if (console == nullptr) {
    return;
  }
  for (;;) {
    std::array<wchar_t, 256> units{};
    DWORD got = 0;
    if (::ReadConsoleW(console, units.data(), static_cast<DWORD>(units.size()), &got, nullptr) ==
        0) {
      return;
    }
    // Nothing read: Ctrl-C cut the read short, and its handler is ending the program.
    const auto end = units.begin() + got;
    if (std::find(units.begin(), end, L'\r') != end ||
        std::find(units.begin(), end, L'\n') != end) {
      return;
    }
  }
}

}  // namespace vesk42
