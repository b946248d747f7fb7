// Windows takes no lock of its own on a file written in place: it is opened unshared.
#include "platform/internal/save_steps.hpp"

namespace vesk42::file_system {

// Opened unshared: no other program writes it meanwhile.
std::error_code hold_in_place(const WrittenFile&) {
  return {};
}

}  // namespace vesk42::file_system
