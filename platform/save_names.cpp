// Which names are a save's own for a moment, a save's lock, or a folder's that nobody reads.
#include "platform/save_names.hpp"

#include <algorithm>

#include "text/ascii.hpp"

namespace vesk42::file_system {

bool passed_over_in_silence(std::string_view name) {
  return name.starts_with('.') || equal_ignoring_case(name, "desktop.ini") ||
         equal_ignoring_case(name, "Thumbs.db");
}

std::string probe_ending(std::string name) {
  if (!name.empty() && is_letter_or_digit(name.back())) {
    name.back() = '~';
  }
  return name;
}

std::optional<std::string_view> left_by_a_save(std::string_view name) {
  const auto random_run = [](std::string_view text) {
    return std::ranges::all_of(text, is_letter_or_digit);
  };
  if (!name.starts_with('.')) {
    return std::nullopt;
  }
  for (const std::size_t letters : {kLinuxRandomLetters, kWindowsRandomLetters}) {
    // The new file: the result's name, then its letters.
    if (name.size() > letters + 2 && name[name.size() - letters - 1] == '.' &&
        random_run(name.substr(name.size() - letters))) {
      return name.substr(1, name.size() - letters - 2);
    }
    // The probe: its letters first.
    if (name.size() > letters + 2 && (name[letters + 1] == '.' || name[letters + 1] == '_') &&
        random_run(name.substr(1, letters))) {
      return std::string_view();
    }
  }
  return std::nullopt;
}

std::optional<std::string_view> locked_by_a_save(std::string_view name) {
  if (name.size() > 1 + kLockEnding.size() && name.starts_with('.') &&
      name.ends_with(kLockEnding)) {
    return name.substr(1, name.size() - 1 - kLockEnding.size());
  }
  return std::nullopt;
}

}  // namespace vesk42::file_system
