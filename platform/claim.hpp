// Holding a name in a folder for as long as a run needs it, exclusively among every run that
// saves there: a hidden folder of its own, which no listing of results takes for a file.
#pragma once

#include <string>
#include <system_error>
#include <vector>

namespace vesk42::file_system {

/// Makes the folder `name` in `folder`, readable by its owner only, and only where no entry of
/// that name is there: a name taken is `std::errc::file_exists`. Making a folder is exclusive
/// on every file system the program saves to, where creating a file exclusively is not on all.
std::error_code make_claim(const std::string& folder, const std::string& name);

/// Takes the claim `name` in `folder` away again. A claim already gone is no failure.
void drop_claim(const std::string& folder, const std::string& name);

/// Every name in `folder`, hidden ones and folders among them, as the system lists them.
std::error_code names_in(const std::string& folder, std::vector<std::string>& names);

}  // namespace vesk42::file_system
