// The names a save gives its files for a moment, and which names of a folder a study's reading
// passes over: what both halves make, and what a listing must tell apart from a result.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vesk42::file_system {

/// True for a folder's files that are passed over without a word: hidden ones (a leading ".")
/// and those the system keeps there (desktop.ini, Thumbs.db, .DS_Store).
bool passed_over_in_silence(std::string_view name);

/// How many random letters a save's hidden names carry: Linux's half takes 12, Windows' 16, and
/// a folder shared between the two may hold either.
inline constexpr std::size_t kLinuxRandomLetters = 12;
inline constexpr std::size_t kWindowsRandomLetters = 16;

/// `name` as a save's probe ends: its last character changed to "~" where it is a letter or a
/// digit, so that no probe ends as a result's name does.
std::string probe_ending(std::string name);

/// For a name a save gives a file of its own for a moment, which an interrupted save leaves
/// behind: the new file's (".", the result's name, cut where it is long, "." and random letters)
/// gives that result's name; the rehearsal's probe ("." and random letters, then "." or "_")
/// gives an empty name. Nothing for any other name.
std::optional<std::string_view> left_by_a_save(std::string_view name);

/// What a save's lock on a name ends in: ".", the name (cut where it is long) and this.
inline constexpr std::string_view kLockEnding = ".lock";

/// For a save's lock on a name (".p017.txt.lock"), the name it locks; nothing for any other name.
std::optional<std::string_view> locked_by_a_save(std::string_view name);

}  // namespace vesk42::file_system
