// Telling, before the first question, why the run's record could not be saved.
#include "interview/first_question_check.hpp"

#include "diagnostics/shown_name.hpp"
#include "diagnostics/tell.hpp"
#include "interview/result_file.hpp"
#include "record/result_name.hpp"
#include "text/utc_time.hpp"

namespace vesk42 {

bool check_before_first_question(const std::string& file, Existing existing, NamedBy named_by,
                                 std::ostream& out, std::ostream& err) {
  FoundThere found;
  const std::error_code error = check_result_file(file, existing, &found);
  if (!error) {
    // Saved as asked, but a table of the folder would pass it over: the operator learns it now.
    if (named_by == NamedBy::operator_ && found.file && !named_as_result(file)) {
      tell(out, err,
           shown_name(file) + " is not named *" + std::string(kResultEnding) +
               ": a --table of its folder will leave it out");
    }
    return true;
  }
  if (error == file_system::SaveError::already_exists) {
    // When, to tell one's own earlier run from another's; never whose: a respondent may be
    // reading the screen.
    std::string refusal = shown_name(file) + " already exists";
    if (found.modified) {
      refusal += ", saved ";
      append_utc_time(refusal, *found.modified);
    }
    tell(out, err, refusal + "; give another name, or --replace to replace it");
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
