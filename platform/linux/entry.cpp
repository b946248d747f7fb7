// The entry point on Linux: the arguments are bytes, handed over as they are.
#include "platform/entry.hpp"

int main(int argc, char** argv) {
  return vesk42::program_main({argv + 1, argv + argc});
}
