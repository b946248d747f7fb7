// Windows copies no attributes itself: ReplaceFileW carries the earlier file's over.
#include "platform/internal/save_steps.hpp"

namespace vesk42::file_system {

// The replacement itself carries the earlier file's attributes and access rules over.
std::error_code copy_attributes(const Target&, const WrittenFile&) {
  return {};
}

}  // namespace vesk42::file_system
