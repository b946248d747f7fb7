// The files a name stands for on Windows: a folder's, a wildcard's matches (its shells hand the
// pattern over as it was typed), or itself.
#include <algorithm>
#include <iterator>
#include <memory>
#include <windows.h>

#include "platform/file_list.hpp"
#include "platform/file_system.hpp"
#include "platform/windows_names.hpp"

namespace vesk42::file_system {
namespace {

/// The names of the regular files that `pattern` (a native path whose last part may hold
/// wildcards) finds, unsorted.
std::error_code find_files(const std::wstring& pattern,
                           const std::function<bool(std::string_view)>& wanted,
                           std::vector<std::string>& names) {
  WIN32_FIND_DATAW found{};
  // The basic level leaves the 8.3 alternative name unfilled; cFileName holds the long one.
  const HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    // No match is a success with no names, left to the caller to judge; a missing folder has a
    // code of its own and is reported.
    return code == ERROR_FILE_NOT_FOUND ? std::error_code{} : windows_error(code);
  }
  // Made only after the check above, so FindClose never gets an invalid handle; it also closes the
  // search if `wanted` throws.
  const std::unique_ptr<void, BOOL(WINAPI*)(HANDLE)> closing(search, ::FindClose);
  do {
    const std::string name = utf8_of(found.cFileName);
    // The attribute test also drops the "." and ".." entries, before `wanted` is asked.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && wanted(name)) {
      names.push_back(name);
    }
  } while (::FindNextFileW(search, &found) != 0);
  // The loop ends alike when the names run out and on a failure; the code is read before `closing`
  // runs, whose call could change it.
  const DWORD code = ::GetLastError();
  return code == ERROR_NO_MORE_FILES ? std::error_code{} : windows_error(code);
}

std::error_code listed(const std::string& folder_part, const std::wstring& pattern,
                       const std::function<bool(std::string_view)>& wanted,
                       std::vector<std::string>& files) {
  std::vector<std::string> names;
  if (const std::error_code error = find_files(pattern, wanted, names)) {
    return error;
  }
  // The search promises no order: p10 may come before p2, and this puts p2 first.
  std::ranges::sort(names, in_name_order);
  files.clear();
  std::ranges::transform(names, std::back_inserter(files),
                         [&](const std::string& name) { return folder_part + name; });
  return {};
}

}  // namespace

std::error_code files_named_by(const std::string& argument,
                               const std::function<bool(std::string_view)>& wanted,
                               std::vector<std::string>& files) {
  files.clear();
  std::wstring native;
  if (const std::error_code error = native_path(argument, native)) {
    return error;
  }
  const auto base = argument.find_last_of(kSeparators);
  // Keeps its separator: "data\p*.csv" gives "data\", and "p*.csv" gives nothing.
  const std::string folder_part = base == std::string::npos ? "" : argument.substr(0, base + 1);
  if (has_wildcards(argument)) {
    // A typed pattern is choice enough, so `wanted` is not asked here.
    const std::error_code error = listed(
        folder_part, native, [](std::string_view) { return true; }, files);
    // Unlike an empty folder, a pattern that matches nothing is an error.
    return error || !files.empty() ? error
                                   : std::make_error_code(std::errc::no_such_file_or_directory);
  }
  const DWORD attributes = ::GetFileAttributesW(native.c_str());
  // A name whose attributes cannot be read is passed on as typed, with success, so a missing file
  // goes unreported here.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    files.push_back(argument);
    return {};
  }
  // "data" gets a separator before each name, while "data\" is not given a second.
  const bool separated = base != std::string::npos && base == argument.size() - 1;
  return listed(separated ? argument : argument + "\\", native + L"\\*", wanted, files);
}

}  // namespace vesk42::file_system
