// Test helper: holds a file open without sharing for a given time, as a spreadsheet that shows
// the file or a virus scanner that looks at it would. Prints "holding" once it holds the file.
// With "delete", the file goes as the helper lets it go, as a sync client's removal would; a time
// of 0 holds it until the helper's standard input ends.
// Usage: hold_file PATH MILLISECONDS [delete]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <windows.h>

int main(int argc, char** argv) {
  const bool removing = argc == 4 && std::strcmp(argv[3], "delete") == 0;
  if (argc != 3 && !removing) {
    std::fputs("usage: hold_file PATH MILLISECONDS [delete]\n", stderr);
    return 2;
  }
  const HANDLE file = ::CreateFileA(argv[1], GENERIC_READ | GENERIC_WRITE | (removing ? DELETE : 0),
                                    0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "hold_file: cannot open %s: error %lu\n", argv[1], ::GetLastError());
    return 1;
  }
  std::puts("holding");
  std::fflush(stdout);
  const unsigned long ms = std::strtoul(argv[2], nullptr, 10);
  if (ms == 0) {
    while (std::getchar() != EOF) {
    }
  } else {
    ::Sleep(static_cast<DWORD>(ms));
  }
  // Marked for removal only now, so that the file is there, held, until the helper lets it go.
  FILE_DISPOSITION_INFO remove{TRUE};
  if (removing &&
      ::SetFileInformationByHandle(file, FileDispositionInfo, &remove, sizeof remove) == 0) {
    std::fprintf(stderr, "hold_file: cannot remove %s: error %lu\n", argv[1], ::GetLastError());
    return 1;
  }
  ::CloseHandle(file);
  return 0;
}
