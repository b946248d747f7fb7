// The reasons for a failed save that the system has no fitting words for.
#include <string>

#include "platform/internal/save_steps.hpp"

namespace vesk42::file_system {

// Gives save failures their wording through one error category. Error codes compare equal only if
// their numbers match and they point to the same category object, so each call returns a reference
// to the same one.
const std::error_category& save_error_category() {
  class Category : public std::error_category {
   public:
    const char* name() const noexcept override { return "vesk42 save"; }
    std::string message(int code) const override {
      // There is no default label, so a compiler that checks switches over enums can warn of an
      // enumerator left without a text.
      switch (static_cast<SaveError>(code)) {
        case SaveError::file_in_use:
          return "the file is open in another program";
        case SaveError::already_exists:
          return "a file of that name already exists";
        case SaveError::no_reader:
          return "no program is reading from it";
        case SaveError::device:
          return "it names a device, not a file";
        case SaveError::empty_file:
          return "an empty file of that name already exists";
        case SaveError::unfit_name:
          return "the folder's file system cannot hold a file of that name";
        case SaveError::socket:
          return "it is a socket, not a file";
        case SaveError::fifo:
          return "it is a FIFO, not a file";
        case SaveError::no_renames:
          return "the folder lets no file be renamed, and a record is put in place by a rename";
      }
      // Reached by a number no case names, since an error code can carry any int.
      return "unknown failure";
    }
  };
  // Built once, on the first call, even if threads race to it. Error codes keep only a pointer to
  // it, so it must outlive the call.
  static const Category category;
  return category;
}

}  // namespace vesk42::file_system
