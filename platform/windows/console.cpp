// The Windows console read with ReadConsoleW and written with WriteConsoleW, as UTF-16: the
// console's code page can hold only a few scripts, and what it cannot hold would be lost.
#include "platform/internal/console.hpp"

#include <algorithm>
#include <array>
#include <io.h>
#include <windows.h>

#include "platform/internal/save_steps.hpp"
#include "platform/windows/console_of.hpp"
#include "text/utf16.hpp"

namespace vesk42 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 units");

HANDLE console_of(int fd) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0 ? handle : nullptr;
}

ConsoleInput::ConsoleInput() : handle_(console_of(0)) {}

std::size_t ConsoleInput::read(char* data, std::size_t size) {
  while (ready_.empty() && !ended_) {
    std::array<wchar_t, 4096> units{};
    DWORD got = 0;
    if (::ReadConsoleW(handle_, units.data(), static_cast<DWORD>(units.size()), &got, nullptr) ==
        0) {
      ended_ = true;
      break;
    }
    // Nothing read, yet no failure: Ctrl-C or Ctrl-Break cut the read short, and their handler
    // is about to end the program. Reading on keeps the run from going ahead as if the input
    // had ended, and saving a record the respondent abandoned.
    if (got == 0) {
      continue;
    }
    std::string typed;
    append_utf8(std::u16string_view(reinterpret_cast<const char16_t*>(units.data()), got),
                high_surrogate_, typed);
    for (const char c : typed) {
      // Ctrl-Z ends the input where it stands, as the console's text mode always has.
      if (c == '\x1a') {
        ended_ = true;
        break;
      }
      if (carriage_return_) {
        carriage_return_ = false;
        if (c == '\n') {
          ready_ += '\n';
          continue;
        }
        ready_ += '\r';
      }
      if (c == '\r') {
        carriage_return_ = true;  // its line feed may come with the next read
      } else {
        ready_ += c;
      }
    }
  }
  const std::size_t given = std::min(size, ready_.size());
  ready_.copy(data, given);
  ready_.erase(0, given);
  return given;
}

ConsoleOutput::ConsoleOutput(int fd) : handle_(console_of(fd)) {}

std::error_code ConsoleOutput::write(const char* data, std::size_t size) {
  std::u16string text;
  append_utf16(std::string_view(data, size), pending_, text);
  return show(text);
}

std::error_code ConsoleOutput::finish() {
  std::u16string text;
  append_utf16({}, pending_, text, true);
  return show(text);
}

std::error_code ConsoleOutput::show(const std::u16string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 8192));
    DWORD written = 0;
    if (::WriteConsoleW(handle_, reinterpret_cast<const wchar_t*>(text.data() + done), chunk,
                        &written, nullptr) == 0) {
      return file_system::windows_error(::GetLastError());
    }
    if (written == 0) {
      return std::make_error_code(std::errc::io_error);
    }
    done += written;
  }
  return {};
}

}  // namespace vesk42
