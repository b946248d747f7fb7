// Claims on Windows: a folder made with CreateDirectoryW, which fails where any entry has the
// name, private as its folder's access rules make it.
#include "platform/claim.hpp"

#include <memory>
#include <windows.h>

#include "platform/internal/patience.hpp"
#include "platform/internal/save_steps.hpp"
#include "platform/windows/error_classes.hpp"
#include "platform/windows/names.hpp"
#include "text/path.hpp"

namespace vesk42::file_system {
namespace {

// An empty `folder` stands for the current one. Claiming, dropping and listing all build their
// path here, so they agree on the place; after an error `native` is not to be used.
std::error_code native_in_folder(const std::string& folder, const std::string& name,
                                 std::wstring& native) {
  return native_file_path(joined_path(folder.empty() ? "." : folder, name, "/\\", '\\'), native);
}

}  // namespace

// One try: CreateDirectoryW tests for the name and takes it in a single call, so of two runs
// asking for the same name only one succeeds.
static std::error_code make_claim_once(const std::string& folder, const std::string& name) {
  std::wstring native;
  if (const std::error_code error = native_in_folder(folder, name, native)) {
    return error;
  }
  if (::CreateDirectoryW(native.c_str(), nullptr) == 0) {
    const DWORD code = ::GetLastError();
    return already_there(code) ? std::make_error_code(std::errc::file_exists) : windows_error(code);
  }
  return {};
}

// Nothing is reported: a name that cannot be converted is passed over, and RemoveDirectoryW takes
// only an empty folder, so a claim holding anything stays.
void drop_claim(const std::string& folder, const std::string& name) {
  std::wstring native;
  if (!native_in_folder(folder, name, native)) {
    ::RemoveDirectoryW(native.c_str());
  }
}

static std::error_code names_in_once(const std::string& folder, std::vector<std::string>& names) {
  // Emptied on each try, or a listing that broke off halfway would leave its names twice after the
  // next one.
  names.clear();
  std::wstring pattern;
  if (const std::error_code error = native_in_folder(folder, "*", pattern)) {
    return error;
  }
  WIN32_FIND_DATAW data{};
  const HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data,
                                           FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    // Kept before GetFileAttributesW below, which may overwrite the last error.
    const DWORD code = ::GetLastError();
    // A file where the folder should be, which Windows words as an invalid name.
    std::wstring native;
    if (!native_file_path(folder.empty() ? "." : folder, native)) {
      const DWORD attributes = ::GetFileAttributesW(native.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return std::make_error_code(std::errc::not_a_directory);
      }
    }
    return windows_error(code);
  }
  // Made only once the handle is known to be valid: INVALID_HANDLE_VALUE is not null, so it would
  // be closed too.
  const std::unique_ptr<void, BOOL(WINAPI*)(HANDLE)> closing(search, ::FindClose);
  // The first entry is already in `data`, so it is handled before the next is asked for.
  do {
    const std::wstring_view name(data.cFileName);
    if (name != L"." && name != L"..") {
      names.push_back(utf8_of(name));
    }
  } while (::FindNextFileW(search, &data) != 0);
  // FindNextFileW returns 0 at the end and on a failure alike; only the code tells a whole listing
  // from a partial one.
  const DWORD code = ::GetLastError();
  return code == ERROR_NO_MORE_FILES ? std::error_code{} : windows_error(code);
}

// A share that dropped its connection a moment answers an I/O error: asked again.
std::error_code make_claim(const std::string& folder, const std::string& name) {
  return while_reconnecting([&] { return make_claim_once(folder, name); });
}

std::error_code names_in(const std::string& folder, std::vector<std::string>& names) {
  return while_reconnecting([&] { return names_in_once(folder, names); });
}

}  // namespace vesk42::file_system
