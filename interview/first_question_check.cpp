// Telling, before the first question, why the run's record could not be saved.
#include "interview/first_question_check.hpp"

#include "diagnostics/shown_name.hpp"
#include "diagnostics/tell.hpp"
#include "interview/result_file.hpp"

namespace vesk42 {

bool check_before_first_question(const std::string& file, Existing existing, NamedBy named_by,
                                 std::ostream& out, std::ostream& err) {
  const std::error_code error = check_result_file(file, existing);
  if (!error) {
    return true;
  }
  if (error == file_system::SaveError::already_exists) {
    tell(out, err,
         shown_name(file) + " already exists; give another name, or --replace to replace it");
  } else if (error == file_system::SaveError::empty_file) {
    // Another run's claim on the name, or what a killed run left: never taken over unasked.
    tell(out, err,
         shown_name(file) +
             " already exists as an empty file; remove it, or give --replace to replace it");
  } else {
    tell(out, err, save_failure(file, error, named_by));
  }
  return false;
}

}  // namespace vesk42
