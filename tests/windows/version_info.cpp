// Test helper: reads what Explorer's Properties show of an .exe (its version resource) and the
// manifest Windows starts it with, prints them, and checks them.
// Usage: version_info EXE VERSION
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <windows.h>

namespace {

// Looks only in the 040904B0 string block, so a value stored under another block counts as
// missing. A missing value and an empty one both come back as "".
std::string string_value(const std::vector<char>& info, const char* name) {
  const std::string path = std::string("\\StringFileInfo\\040904B0\\") + name;
  char* value = nullptr;
  UINT size = 0;
  if (::VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &size) == 0) {
    return "";
  }
  // For a string, the size counts its closing null: "vesk42" gives 7, and 6 characters are kept.
  // Without the test for 0, the unsigned subtraction would wrap to a huge length. The copy is
  // needed because `value` points into `info`.
  return std::string(value, size > 0 ? size - 1 : 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: version_info EXE VERSION\n", stderr);
    return 2;
  }
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeA(argv[1], &ignored);
  std::vector<char> info(size);
  // A size of 0 means the lookup itself failed, so the second call is then skipped.
  if (size == 0 || ::GetFileVersionInfoA(argv[1], 0, size, info.data()) == 0) {
    std::fprintf(stderr, "version_info: %s has no version resource\n", argv[1]);
    return 1;
  }
  int failures = 0;
  // A mismatch is counted rather than ending the run, so one run reports every wrong field.
  const auto expect = [&](const char* name, const std::string& want) {
    const std::string got = string_value(info, name);
    std::printf("%s: %s\n", name, got.c_str());
    if (got != want) {
      std::fprintf(stderr, "version_info: %s is \"%s\", not \"%s\"\n", name, got.c_str(),
                   want.c_str());
      ++failures;
    }
  };
  expect("ProductName", "vesk42");
  expect("ProductVersion", argv[2]);
  expect("FileVersion", argv[2]);
  expect("OriginalFilename", "vesk42.exe");
  expect("LegalCopyright", "Copyright (c) 2026 the vesk42 project. MIT licence.");

  // Mapped as data, the program's resources can be read without running any of its code. Resource
  // ID 1 is where Windows looks for a program's own manifest.
  const HMODULE exe = ::LoadLibraryExA(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE);
  const HRSRC found =
      exe != nullptr ? ::FindResourceA(exe, MAKEINTRESOURCEA(1), RT_MANIFEST) : nullptr;
  if (found == nullptr) {
    std::fprintf(stderr, "version_info: %s has no application manifest\n", argv[1]);
    return 1;
  }
  // Resource data carries no closing null, so its length has to come from SizeofResource.
  const std::string manifest(static_cast<const char*>(::LockResource(::LoadResource(exe, found))),
                             ::SizeofResource(exe, found));
  std::fputs(manifest.c_str(), stdout);
  // Compared as literal text: an equivalent manifest with single quotes or another namespace
  // prefix would count as lacking the part.
  for (const char* part : {"level=\"asInvoker\"", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
                           "<ws2:longPathAware>true</ws2:longPathAware>"}) {
    if (manifest.find(part) == std::string::npos) {
      std::fprintf(stderr, "version_info: the manifest lacks %s\n", part);
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
