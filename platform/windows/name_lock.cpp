// Windows takes no lock on a name: a move that never replaces keeps two saves apart.
#include "platform/internal/save_steps.hpp"

namespace vesk42::file_system {

// A move that never replaces keeps two saves apart on every volume Windows saves to: no name lock.
std::error_code meet_name_lock(const Target& /*target*/, const WrittenFile& /*file*/) {
  return {};
}

}  // namespace vesk42::file_system
