// The rescue folder on Windows: in the user's local application data, which no roaming copies.
#include "platform/rescue_folder.hpp"

#include <cerrno>
#include <cwchar>
#include <windows.h>

#include "platform/internal/error_of.hpp"
#include "platform/internal/save_steps.hpp"
#include "platform/windows/error_classes.hpp"
#include "platform/windows/names.hpp"

namespace vesk42::file_system {
namespace {

/// Makes the folder `path` where it is missing; it takes the access rules of the folder above.
std::error_code make_folder(const std::wstring& path) {
  if (::CreateDirectoryW(path.c_str(), nullptr) != 0 || already_there(::GetLastError())) {
    return {};
  }
  return windows_error(::GetLastError());
}

}  // namespace

std::error_code rescue_folder(std::string& folder) {
  const wchar_t* local = ::_wgetenv(L"LOCALAPPDATA");
  if (local == nullptr || *local == L'\0') {
    return error_of(ENOENT);
  }
  std::wstring path = local;
  std::error_code error;
  for (const wchar_t* part : {L"\\vesk42", L"\\rescued"}) {
    path += part;
    if ((error = make_folder(path))) {
      break;
    }
  }
  folder = utf8_of(path);
  return error;
}

std::string move_command(std::string_view from, std::string_view to) {
  // No Windows name holds a double quote; "move" asks before it replaces a file at a console.
  return "move \"" + std::string(from) + "\" \"" + std::string(to) + "\"";
}

}  // namespace vesk42::file_system
