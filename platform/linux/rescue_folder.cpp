// The rescue folder on Linux: in the user's state folder, as the XDG base directories have it.
#include "platform/rescue_folder.hpp"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/internal/error_of.hpp"

namespace vesk42::file_system {
namespace {

/// Makes the folder `path` readable by its owner only where it is missing.
std::error_code make_private(const std::string& path) {
  if (::mkdir(path.c_str(), S_IRWXU) == 0 || errno == EEXIST) {
    return {};
  }
  return last_error();
}

/// The user's home folder: $HOME, or the one the user database gives.
std::string home_folder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    return home;
  }
  const passwd* user = ::getpwuid(::getuid());
  return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

/// A shell word that stands for `text` exactly: as it is where it holds nothing the shell reads
/// otherwise, else in single quotes.
std::string shell_word(std::string_view text) {
  const bool plain = !text.empty() && text.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789_./-+:@%,=") == std::string_view::npos;
  if (plain && text.front() != '-') {
    return std::string(text);
  }
  std::string word = "'";
  for (const char c : text) {
    word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return word + "'";
}

}  // namespace

std::error_code rescue_folder(std::string& folder) {
  // A relative XDG_STATE_HOME is to be ignored, as the base directories have it.
  const char* state = std::getenv("XDG_STATE_HOME");
  std::string base;
  if (state != nullptr && state[0] == '/') {
    base = state;
  } else {
    const std::string home = home_folder();
    if (home.empty()) {
      return error_of(ENOENT);
    }
    base = home + "/.local";
    if (const std::error_code error = make_private(base)) {
      folder = base;
      return error;
    }
    base += "/state";
  }
  folder = base;
  std::error_code error = make_private(folder);
  for (const std::string_view part : {"/vesk42", "/rescued"}) {
    if (error) {
      break;
    }
    folder += part;
    error = make_private(folder);
  }
  return error;
}

std::string move_command(std::string_view from, std::string_view to) {
  return "mv -n " + shell_word(from) + " " + shell_word(to);
}

}  // namespace vesk42::file_system
