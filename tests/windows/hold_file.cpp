// Test helper: holds a file open without sharing for a given time, as a spreadsheet that shows
// the file or a virus scanner that looks at it would. Prints "holding" once it holds the file.
// Usage: hold_file PATH MILLISECONDS
#include <cstdio>
#include <cstdlib>
#include <windows.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: hold_file PATH MILLISECONDS\n", stderr);
    return 2;
  }
  const HANDLE file = ::CreateFileA(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "hold_file: cannot open %s: error %lu\n", argv[1], ::GetLastError());
    return 1;
  }
  std::puts("holding");
  std::fflush(stdout);
  ::Sleep(static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10)));
  ::CloseHandle(file);
  return 0;
}
