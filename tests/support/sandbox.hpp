// A Landlock sandbox for the program under test: a folder where files can be made but not removed.
#pragma once

#include <filesystem>

namespace vesk42::testing {

/// Whether this kernel lets a program sandbox itself with Landlock.
bool landlock_available();

/// For the child about to become the program under test: from here on, files under `folder` can
/// be made, written and renamed in but never removed or renamed away, and everything else only
/// read. Ends the child with status 125 where the sandbox cannot be set.
void forbid_removing_under(const std::filesystem::path& folder);

}  // namespace vesk42::testing
