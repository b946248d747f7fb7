// Names between the program's UTF-8 and Windows' UTF-16, never through a code page.
#include "platform/windows/names.hpp"

#include <algorithm>
#include <windows.h>

#include "platform/files.hpp"
#include "platform/internal/error_of.hpp"
#include "platform/internal/save_steps.hpp"
#include "text/ascii.hpp"
#include "text/path.hpp"
#include "text/utf16.hpp"

namespace vesk42::file_system {
namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 units");

// Below this length the usual form of a path works on every Windows the program runs on; a
// folder's own path must leave room for a file's name of 12 characters in it.
constexpr std::size_t kShortPathMax = MAX_PATH - 12;

std::wstring wide_of(const std::u16string& text) {
  return {reinterpret_cast<const wchar_t*>(text.data()), text.size()};
}

bool equal_ignoring_case(std::wstring_view a, std::wstring_view b) {
  return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

std::error_code native_path(const std::string& path, std::wstring& native) {
  const std::optional<std::u16string> converted = utf16_exact(path);
  if (!converted || path.find('\0') != std::string::npos) {
    return error_of(EILSEQ);
  }
  const std::wstring relative = wide_of(*converted);
  const DWORD size = ::GetFullPathNameW(relative.c_str(), 0, nullptr, nullptr);
  if (size == 0) {
    return windows_error(::GetLastError());
  }
  std::wstring full(size, L'\0');
  full.resize(::GetFullPathNameW(relative.c_str(), size, full.data(), nullptr));
  if (full.size() < kShortPathMax || full.starts_with(LR"(\\?\)") || full.starts_with(LR"(\\.\)")) {
    native = std::move(full);
  } else if (full.starts_with(LR"(\\)")) {
    native = LR"(\\?\UNC\)" + full.substr(2);  // a share: \\server\share\...
  } else {
    native = LR"(\\?\)" + full;
  }
  return {};
}

std::error_code native_file_path(const std::string& path, std::wstring& native) {
  const std::string name(name_in(path, kSeparators));
  if (name.empty() || name == "." || name == "..") {
    return native_path(path, native);
  }
  const std::string_view folder_given = folder_part(path, kSeparators);
  std::wstring folder;
  if (const std::error_code error = native_path(
          folder_given.empty() ? std::string(".") : std::string(folder_given), folder)) {
    return error;
  }
  const std::optional<std::u16string> wide_name = utf16_exact(name);
  if (!wide_name || names_a_device(folder)) {
    return native_path(path, native);
  }
  while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) {
    folder.pop_back();
  }
  if (!folder.ends_with(L'\\')) {
    folder += L'\\';
  }
  if (folder.starts_with(LR"(\\?\)")) {
    native = folder;
  } else if (folder.starts_with(LR"(\\)")) {
    native = LR"(\\?\UNC\)" + folder.substr(2);
  } else {
    native = LR"(\\?\)" + folder;
  }
  native += wide_of(*wide_name);
  return {};
}

std::string utf8_of(std::wstring_view text) {
  return utf8_keeping_lone_surrogates(
      std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

bool names_a_device(const std::wstring& native) {
  return native.starts_with(LR"(\\.\)");
}

bool names_the_null_device(const std::wstring& native) {
  return names_a_device(native) && equal_ignoring_case(std::wstring_view(native).substr(4), L"NUL");
}

bool is_null_device_name(std::string_view path) {
  const std::string lower = lowercase(path);
  return lower == "nul" || lower == R"(\\.\nul)" || lower == "//./nul";
}

std::string cut_name(const std::string& name, std::size_t units) {
  const std::optional<std::u16string> wide = utf16_exact(name);
  if (!wide || wide->size() <= units) {
    return name;
  }
  std::size_t kept = units;
  if (kept > 0 && (*wide)[kept - 1] >= 0xD800 && (*wide)[kept - 1] <= 0xDBFF) {
    --kept;  // the first half of a character beyond the Basic Multilingual Plane
  }
  return utf8_keeping_lone_surrogates(std::u16string_view(*wide).substr(0, kept));
}

std::string after_a_prefix(const std::string& name, std::size_t prefix) {
  const std::optional<std::u16string> wide = utf16_exact(name);
  if (!wide || wide->size() + prefix <= kNameMax) {
    return name;
  }
  // As many units dropped as the prefix takes: the whole is no longer than the name, in UTF-16
  // units and in the UTF-8 bytes a file system under Wine counts.
  std::size_t from = std::min(prefix, wide->size());
  if (from < wide->size() && (*wide)[from] >= 0xDC00 && (*wide)[from] <= 0xDFFF) {
    ++from;  // the second half of a character beyond the Basic Multilingual Plane
  }
  return utf8_keeping_lone_surrogates(std::u16string_view(*wide).substr(from));
}

}  // namespace vesk42::file_system
