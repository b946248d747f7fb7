// Test helper: keeps Wine's desktop in use for the whole test session. Left without a user, the
// desktop closes a little later, and a program started just then fails before its first line or
// never has its end seen. Prints "ready" once it is one of the desktop's users, then waits until
// the session is ended.
#include <cstdio>
#include <windows.h>

int main() {
  // Asking for the desktop's window makes this program one of the desktop's users; no window of
  // its own is needed (nor possible: the tests run with no display).
  if (::GetDesktopWindow() == nullptr) {
    std::fprintf(stderr, "keep_desktop: no desktop: error %lu\n", ::GetLastError());
    return 1;
  }
  std::puts("ready");
  std::fflush(stdout);
  ::Sleep(INFINITE);
  return 0;
}
