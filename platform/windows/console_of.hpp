// The console behind one of the program's standard descriptors, for the console's readers and
// writers and for the window of the program's own.
#pragma once

#include <windows.h>

namespace vesk42 {

/// The console behind descriptor `fd`, or none.
HANDLE console_of(int fd);

}  // namespace vesk42
