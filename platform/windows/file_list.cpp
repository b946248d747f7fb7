// The files a name stands for on Windows: a folder's, a wildcard's matches (its shells hand the
// pattern over as it was typed), or itself.
#include "platform/file_list.hpp"

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <windows.h>

#include "platform/internal/save_steps.hpp"
#include "platform/save_names.hpp"
#include "platform/windows/error_classes.hpp"
#include "platform/windows/names.hpp"
#include "text/path.hpp"

namespace vesk42::file_system {
namespace {

/// One file or folder found in a folder.
struct ListedFile {
  std::wstring_view name;
  bool hidden;
  bool folder;
};

/// Hands `each` the files and folders that `pattern` (a native path whose last part may hold
/// wildcards) finds, unsorted, one at a time; none where the pattern's folder is missing.
std::error_code find_files(const std::wstring& pattern,
                           const std::function<void(const ListedFile&)>& each) {
  WIN32_FIND_DATAW data{};
  const HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data,
                                           FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    return absent(code) ? std::error_code{} : windows_error(code);
  }
  const std::unique_ptr<void, BOOL(WINAPI*)(HANDLE)> closing(search, ::FindClose);
  do {
    const std::wstring_view name(data.cFileName);
    if (name != L"." && name != L"..") {
      each({name, (data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0,
            (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    }
  } while (::FindNextFileW(search, &data) != 0);
  const DWORD code = ::GetLastError();
  return code == ERROR_NO_MORE_FILES ? std::error_code{} : windows_error(code);
}

/// `text` in upper case as Windows folds names, in UTF-8.
std::string folded(std::wstring_view name) {
  std::wstring text(name);
  ::CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
  return utf8_of(text);
}

void add_sorted(const std::string& folder, std::vector<std::string> names,
                std::vector<std::string>& files) {
  std::ranges::sort(names, in_name_order);
  std::ranges::transform(names, std::back_inserter(files),
                         [&](const std::string& name) { return folder + name; });
}

}  // namespace

std::error_code files_named_by_once(const std::string& argument,
                                    const std::function<bool(std::string_view)>& wanted,
                                    Listing& listing) {
  listing = Listing{};
  const std::string folder(folder_part(argument, kSeparators));
  // The ? of a path without the length limit (\\?\C:\..., \\?\UNC\server\share) is no wildcard.
  const std::size_t prefix = folder.starts_with(R"(\\?\)") ? 4 : 0;
  if (folder.find_first_of("*?", prefix) != std::string::npos) {
    listing.wildcard = true;  // folders are never expanded: it matches no file
    return {};
  }
  std::wstring native;
  if (const std::error_code error = native_path(argument, native)) {
    return error;
  }
  if (has_wildcards(argument)) {
    listing.wildcard = true;
    listing.files = NameList(folder);
    // Windows also matches the pattern against a file's short 8.3 name, which would take
    // "p1.txt~" for "*.txt": only the long name counts.
    const std::string pattern = folded(native.substr(native.find_last_of(L"\\/") + 1));
    if (const std::error_code error = find_files(native, [&](const ListedFile& file) {
          const std::string name = utf8_of(file.name);
          if (!file.folder && !file.hidden && !passed_over_in_silence(name) &&
              matches_wildcards(pattern, folded(file.name))) {
            listing.files.add(name);
          }
        })) {
      return error;
    }
    listing.files.sort(in_name_order);
    return {};
  }
  const DWORD attributes = ::GetFileAttributesW(native.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    listing.files.add(argument);
    return {};
  }
  listing.folder = true;
  const bool separated = !argument.empty() && name_in(argument, kSeparators).empty();
  const std::string in_folder = separated ? argument : argument + "\\";
  listing.files = NameList(in_folder);
  std::vector<std::string> unfinished;
  std::vector<std::string> left_out;
  std::vector<std::string> hidden_folders;
  if (const std::error_code error = find_files(native + L"\\*", [&](const ListedFile& file) {
        const std::string name = utf8_of(file.name);
        // A folder is never entered: a hidden one is a run's claim or a save's lock, or nobody's.
        if (file.folder) {
          if (name.starts_with('.')) {
            hidden_folders.push_back(name);
          }
          return;
        }
        // A hidden file is nobody's result, whatever it is named, but for what a save leaves,
        // which is told.
        if (left_by_a_save(name)) {
          unfinished.push_back(name);
        } else if (file.hidden || passed_over_in_silence(name)) {
          return;
        } else if (wanted(name)) {
          listing.files.add(name);
        } else {
          left_out.push_back(name);
        }
      })) {
    return error;
  }
  listing.files.sort(in_name_order);
  add_sorted(in_folder, std::move(unfinished), listing.unfinished);
  add_sorted(in_folder, std::move(left_out), listing.left_out);
  add_sorted(in_folder, std::move(hidden_folders), listing.hidden_folders);
  return {};
}

}  // namespace vesk42::file_system
