// File operations for Windows, over the Win32 API's wide calls and the C runtime's descriptors:
// its errors, reading a file whole, its time, writing all of a text, the save's hold on the
// console's events, and the helpers the save's halves share. Every name is the program's UTF-8
// converted exactly to UTF-16; no code page comes between.
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <io.h>
#include <random>
#include <share.h>
#include <string_view>
#include <sys/stat.h>
#include <windows.h>

#include "platform/file_list.hpp"
#include "platform/internal/one_try.hpp"
#include "platform/internal/patience.hpp"
#include "platform/internal/read_to_end.hpp"
#include "platform/internal/save_steps.hpp"
#include "platform/save_names.hpp"
#include "platform/windows/calls.hpp"
#include "platform/windows/error_classes.hpp"
#include "platform/windows/names.hpp"

namespace vesk42::file_system {
namespace {

bool runs_through_a_file(const std::string& path) {
  for (auto end = path.find_first_of(kSeparators); end != std::string::npos;
       end = path.find_first_of(kSeparators, end + 1)) {
    std::wstring native;
    if (native_path(path.substr(0, end), native)) {
      continue;
    }
    const DWORD attributes = ::GetFileAttributesW(native.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      return true;
    }
  }
  return false;
}

// The console's control events arrive on a thread of their own, and a handler is given no context:
// what it needs to hold them back during a save can only live here.
std::atomic<DWORD> held_event{0};
HANDLE save_over = nullptr;

BOOL WINAPI hold_console_event(DWORD event) {
  held_event = event + 1;
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    return TRUE;  // acted on when the save is over
  }
  // A closing console ends the program as soon as this returns: not before the save is over.
  if (save_over != nullptr) {
    ::WaitForSingleObject(save_over, 5000);
  }
  return FALSE;
}

}  // namespace

// Why a path Windows cannot find is not there: a file where a folder should be is said as such.
std::error_code not_found(const std::string& path, DWORD code) {
  return runs_through_a_file(path) ? error_of(ENOTDIR) : windows_error(code);
}

namespace {

constexpr std::size_t kRandom = kWindowsRandomLetters;

std::string random_letters() {
  constexpr std::string_view kLetters =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::random_device random;
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  std::string letters;
  for (std::size_t i = 0; i < kRandom; ++i) {
    letters += kLetters[pick(random)];
  }
  return letters;
}

std::string folder_part(const Target& target) {
  return target.dir == "." ? std::string() : target.dir;
}

}  // namespace

std::string hidden_path(const Target& target) {
  return folder_part(target) + "." + cut_name(target.name, kNameMax - 2 - kRandom) + "." +
         random_letters();
}

std::string as_stored(const std::string& path) {
  if (path.starts_with("\\\\?\\")) {
    return path;
  }
  std::string stored;
  std::size_t from = 0;
  for (;;) {
    const std::size_t end = std::min(path.find_first_of("\\/", from), path.size());
    std::string_view part = std::string_view(path).substr(from, end - from);
    // "." and ".." stay what they are; any other part loses the dots and spaces it ends with.
    if (part.find_first_not_of(". ") != std::string_view::npos) {
      part.remove_suffix(part.size() - 1 - part.find_last_not_of(". "));
    }
    stored += part;
    if (end == path.size()) {
      return stored;
    }
    stored += path[end];
    from = end + 1;
  }
}

bool remove_file(const std::wstring& native) {
  const auto attempt = [&] {
    ::DeleteFileW(native.c_str());
    return ::GetFileAttributesW(native.c_str()) == INVALID_FILE_ATTRIBUTES &&
           absent(::GetLastError());
  };
  return persist(Wait::let_go, attempt, [](bool gone) { return !gone; });
}

std::string hidden_probe_path(const Target& target) {
  return folder_part(target) + "." + random_letters() + "." +
         after_a_prefix(probe_ending(target.name), 2 + kRandom);
}

bool on_disk(int fd) {
  return ::GetFileType(reinterpret_cast<HANDLE>(::_get_osfhandle(fd))) == FILE_TYPE_DISK;
}

std::error_code windows_error(unsigned long code) {
  switch (code) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return SaveError::file_in_use;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return error_of(EACCES);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return error_of(ENOENT);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return error_of(ENOSPC);
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      return error_of(EEXIST);
    case ERROR_FILENAME_EXCED_RANGE:
      return error_of(ENAMETOOLONG);
    default:
      return {static_cast<int>(code), windows_category()};
  }
}

const std::error_category& windows_category() {
  // Windows' own wording, asked for in UTF-16 and kept as UTF-8, as every other text.
  class Category : public std::error_category {
   public:
    const char* name() const noexcept override { return "windows"; }
    std::string message(int code) const override {
      std::array<wchar_t, 512> text{};
      const DWORD size = ::FormatMessageW(
          FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
          static_cast<DWORD>(code), 0, text.data(), static_cast<DWORD>(text.size()), nullptr);
      std::wstring_view said(text.data(), size);
      while (!said.empty() && (said.back() == L'\r' || said.back() == L'\n' ||
                               said.back() == L' ' || said.back() == L'.')) {
        said.remove_suffix(1);
      }
      return said.empty() ? "Windows error " + std::to_string(code) : utf8_of(said);
    }
  };
  static const Category category;
  return category;
}
std::error_code read_whole_file_once(const std::string& path, std::string& content,
                                     std::size_t limit, std::optional<std::int64_t>* modified,
                                     Expected /*wanted*/) {
  // A folder on Windows holds no FIFO or device: what a listing found is a file.
  content.clear();
  std::wstring native;
  if (const std::error_code error = native_file_path(path, native)) {
    return error;
  }
  WIN32_FILE_ATTRIBUTE_DATA data{};
  const bool known = ::GetFileAttributesExW(native.c_str(), GetFileExInfoStandard, &data) != 0;
  if (known && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return error_of(EISDIR);  // Windows would say only "Permission denied"
  }
  const std::uint64_t size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  if (known && size > limit) {
    return error_of(EFBIG);
  }
  int fd = -1;
  if (const errno_t failed =
          ::_wsopen_s(&fd, native.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, 0);
      failed != 0) {
    return error_of(failed);
  }
  const std::error_code error = read_to_end(
      [&](char* block, std::size_t wanted) {
        return ::_read(fd, block, static_cast<unsigned>(wanted));
      },
      known ? static_cast<std::size_t>(size) : 0, limit, content);
  // Taken from the same open file once its content is read.
  FILETIME written{};
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (!error && modified != nullptr && handle != INVALID_HANDLE_VALUE &&
      ::GetFileTime(handle, nullptr, nullptr, &written) != 0) {
    *modified = seconds_since_1970(written);
  }
  ::_close(fd);
  return error;
}

std::optional<std::int64_t> modified_at(const std::string& path) {
  std::wstring native;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (native_file_path(path, native) ||
      ::GetFileAttributesExW(native.c_str(), GetFileExInfoStandard, &data) == 0) {
    return std::nullopt;
  }
  return seconds_since_1970(data.ftLastWriteTime);
}

std::error_code write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const auto chunk = static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX / 2));
    const int written = ::_write(fd, data, chunk);
    if (written < 0) {
      // A pipe whose reader has gone, told as on every other system.
      const DWORD code = ::GetLastError();
      return error_of(reader_gone(code) ? EPIPE : errno);
    }
    if (written == 0) {
      return error_of(ENOSPC);
    }
    const auto done = std::min(static_cast<std::size_t>(written), size);
    data += done;
    size -= done;
  }
  return {};
}

SignalHold::SignalHold() {
  held_event = 0;
  // One event for the program's life, made at its first save: a handler thread may still be
  // waiting on it as a save ends, so it is never closed under that thread, nor made anew.
  if (save_over == nullptr) {
    save_over = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  } else {
    ::ResetEvent(save_over);
  }
  ::SetConsoleCtrlHandler(hold_console_event, TRUE);
}

SignalHold::~SignalHold() {
  ::SetConsoleCtrlHandler(hold_console_event, FALSE);
  if (save_over != nullptr) {
    ::SetEvent(save_over);  // a closing console may end the program now
  }
  // A Ctrl-C held back meanwhile takes the effect it would have had.
  if (held_event == CTRL_C_EVENT + 1 || held_event == CTRL_BREAK_EVENT + 1) {
    ::ExitProcess(STATUS_CONTROL_C_EXIT);
  }
}

}  // namespace vesk42::file_system
