// Finding what a save on Windows writes to: the null device told from the names that only
// Windows' older rules make it, and a symbolic link or junction followed to the file it leads to,
// there or not yet.
#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <windows.h>
#include <winioctl.h>

#include "platform/internal/save_steps.hpp"
#include "platform/windows/calls.hpp"
#include "platform/windows/error_classes.hpp"
#include "platform/windows/link_data.hpp"
#include "platform/windows/names.hpp"
#include "text/path.hpp"

namespace vesk42::file_system {
namespace {

// The file a path leads to, every symbolic link and junction on the way followed, as Windows
// names it; "" where it cannot be told.
std::string final_path(const std::wstring& native) {
  const HANDLE file =
      ::CreateFileW(native.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return "";
  }
  std::wstring final(MAX_PATH, L'\0');
  DWORD size = ::GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()),
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (size >= final.size()) {
    final.resize(size + 1);
    size = ::GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()),
                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  }
  ::CloseHandle(file);
  if (size == 0 || size >= final.size()) {
    return "";
  }
  final.resize(size);
  return utf8_of(final);
}

// Two whole paths alike but for the \\?\ prefix and case: one file's name, whatever the form.
bool same_path(std::wstring_view a, std::wstring_view b) {
  for (std::wstring_view* path : {&a, &b}) {
    if (path->starts_with(LR"(\\?\)")) {
      path->remove_prefix(4);
    }
  }
  return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The file a symbolic link or junction at `native` leads to, or "" for a file that is no link.
// Wine's links are the system's own, with no reparse attribute: a link is told by the file it
// opens having another path. Another run replacing the file at that moment moves it aside under
// a passing name: only a path found twice alike is followed.
std::string link_target(const std::wstring& native) {
  const std::string first = final_path(native);
  std::wstring wide_first;
  if (first.empty() || native_path(first, wide_first) || same_path(wide_first, native)) {
    return "";
  }
  return final_path(native) == first ? first : "";
}

// What the symbolic link at `native` names when the file it names is not there, read from the
// link itself; nothing where `native` is no symbolic link.
std::optional<LinkText> dangling_link(const std::wstring& native) {
  const HANDLE link = ::CreateFileW(
      native.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (link == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  std::string data(MAXIMUM_REPARSE_DATA_BUFFER_SIZE, '\0');
  DWORD size = 0;
  const BOOL read = ::DeviceIoControl(link, FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(),
                                      static_cast<DWORD>(data.size()), &size, nullptr);
  ::CloseHandle(link);
  return read != 0 ? symbolic_link_text(std::string_view(data).substr(0, size)) : std::nullopt;
}

/// How many links one after another are followed before the path is taken for a loop, as on
/// Linux.
constexpr int kMostLinks = 40;

void name_parts(Target& target) {
  const std::string_view folder = folder_part(target.path, kSeparators);
  target.dir = folder.empty() ? "." : std::string(folder);
  target.name = name_in(target.path, kSeparators);
}

}  // namespace

Target find_target(const std::string& path, std::error_code& error) {
  Target target;
  target.path = path;
  name_parts(target);
  std::wstring native;
  if ((error = native_path(path, native))) {
    return target;
  }
  if (names_a_device(native)) {
    // Written where it is, as /dev/null is on other systems; no other device is a place for a
    // result (a console, a printer, a serial port), nor is a name that only Windows' old rules
    // turn into the null device (nul.txt, sub\nul.txt): the record would vanish unseen.
    target.found = Found::device;
    target.way = Way::in_place;
    if (!names_the_null_device(native) || !is_null_device_name(path)) {
      error = SaveError::device;
    }
    return target;
  }
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (::GetFileAttributesExW(native.c_str(), GetFileExInfoStandard, &data) == 0) {
    const DWORD code = ::GetLastError();
    if (no_such_file(code)) {
      return target;  // a new file
    }
    error = not_found(path, code);
    return target;
  }
  // A symbolic link to a file that is not there yet: Windows tells of the link itself, and opens
  // nothing through it. The record is made where the link leads, and the link stays, as on
  // other systems.
  for (int links = 0;
       (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && final_path(native).empty();
       ++links) {
    const std::optional<LinkText> link = dangling_link(native);
    if (!link) {
      break;  // another kind of reparse point, taken as the file it is
    }
    if (links == kMostLinks) {
      error = error_of(ELOOP);
      return target;
    }
    const std::string folder(folder_part(target.path, kSeparators));
    target.path = link->relative ? folder + link->path : link->path;
    name_parts(target);
    if ((error = native_path(target.path, native))) {
      return target;
    }
    if (::GetFileAttributesExW(native.c_str(), GetFileExInfoStandard, &data) == 0) {
      const DWORD code = ::GetLastError();
      if (!no_such_file(code)) {
        error = not_found(target.path, code);
      }
      return target;  // a new file where the link leads
    }
  }
  // Windows says only "access denied" when a folder is in the way; name the real cause.
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    error = error_of(EISDIR);
    return target;
  }
  // A link: the file it leads to is replaced in its own folder, and the link stays.
  if (const std::string followed = link_target(native); !followed.empty()) {
    target.path = followed;
    name_parts(target);
    if ((error = native_path(target.path, native))) {
      return target;
    }
    if (::GetFileAttributesExW(native.c_str(), GetFileExInfoStandard, &data) == 0) {
      error = windows_error(::GetLastError());
      return target;
    }
  }
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    error = error_of(EACCES);  // as writing it in place would have been refused
  }
  // An empty file may be another run's claim on the name: taken no more lightly than a record.
  target.found = Found::regular_file;
  target.empty = data.nFileSizeHigh == 0 && data.nFileSizeLow == 0;
  target.modified = seconds_since_1970(data.ftLastWriteTime);
  return target;
}

}  // namespace vesk42::file_system
