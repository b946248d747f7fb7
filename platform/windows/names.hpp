// File names as Windows' wide calls take them: the program's UTF-8 converted exactly, whole paths
// in the form without the 260-character limit where they are that long, and DOS device names.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace vesk42::file_system {

/// `path` (UTF-8) as the whole UTF-16 path the wide calls take, beginning \\?\ where it is long
/// enough to need it. A name that is not UTF-8 throughout is refused ("Illegal byte sequence"):
/// converting it would make another name.
std::error_code native_path(const std::string& path, std::wstring& native);

/// `path` (UTF-8) as a whole UTF-16 path beginning \\?\, for a file to be opened as the file it
/// is: a name such as con.txt or nul.txt, which Windows' older rules take for a device, is then
/// the file of that name.
std::error_code native_file_path(const std::string& path, std::wstring& native);

/// The UTF-8 form of a name Windows gave (a name in a folder, a message).
std::string utf8_of(std::wstring_view text);

/// True for a path that Windows takes as a device (NUL, CON, COM1, in any folder and with any
/// extension): native paths of devices begin \\.\ .
bool names_a_device(const std::wstring& native);

/// True for the null device, which takes whatever is written to it.
bool names_the_null_device(const std::wstring& native);

/// True for the names that mean the null device itself: NUL in any case, alone, or \\.\NUL.
/// Windows' older rules also make the null device of nul.txt or sub\nul, which are taken for
/// file names instead.
bool is_null_device_name(std::string_view path);

/// How long a folder entry may be, in UTF-16 units, on NTFS and most other file systems.
inline constexpr std::size_t kNameMax = 255;

/// `name` cut to at most `units` UTF-16 units, never inside a character.
std::string cut_name(const std::string& name, std::size_t units);

/// `name` as it can follow a prefix of `prefix` UTF-16 units in a folder entry: whole where the
/// two fit, else cut at its front by the prefix's length, never inside a character.
std::string after_a_prefix(const std::string& name, std::size_t prefix);

}  // namespace vesk42::file_system
