// The Windows console read with ReadConsoleW and written with WriteConsoleW, as UTF-16: the
// console's code page can hold only a few scripts, and what it cannot hold would be lost.
#include "platform/console.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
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

namespace {

// The console's control events arrive on a thread of their own, and a handler is given no context:
// what the reader needs to know of them can only live here.
std::atomic<bool> awaiting_line{false};
std::atomic<DWORD> event_during_read{0};  ///< the event + 1, or 0
HANDLE event_handled = nullptr;           ///< set once the handler has taken an event
HANDLE reader = nullptr;                  ///< the thread that reads the console

/// How long a closing console lets its program go on once told: Windows ends it after 5 s.
constexpr DWORD kClosingGrace = 5000;

BOOL WINAPI withdraw_on(DWORD event) {
  if (!awaiting_line) {
    return FALSE;  // the next handler's, or the program ends as it always has
  }
  event_during_read = event + 1;
  ::SetEvent(event_handled);
  // Windows cuts the read short itself; Wine's console reads on.
  ::CancelSynchronousIo(reader);
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    return TRUE;  // the read ends, and the run with it
  }
  // A closing console ends the program as soon as this returns: first the run says where it
  // stopped and ends itself.
  ::Sleep(kClosingGrace);
  return FALSE;
}

int signal_for(DWORD event) {
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM;
}

}  // namespace

ConsoleInput::ConsoleInput() : handle_(console_of(0)) {
  if (handle_ != nullptr) {
    if (event_handled == nullptr) {
      event_handled = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
      ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &reader,
                        0, FALSE, DUPLICATE_SAME_ACCESS);
    }
    ::SetConsoleCtrlHandler(withdraw_on, TRUE);
  }
}

ConsoleInput::~ConsoleInput() {
  if (handle_ != nullptr) {
    ::SetConsoleCtrlHandler(withdraw_on, FALSE);
  }
}

bool ConsoleInput::event_came(unsigned long ms) {
  if (event_handled == nullptr || ::WaitForSingleObject(event_handled, ms) != WAIT_OBJECT_0) {
    return false;
  }
  withdrawn_ = signal_for(event_during_read - 1);
  ended_ = true;
  return true;
}

std::size_t ConsoleInput::read(char* data, std::size_t size) {
  while (ready_.empty() && !ended_ && !event_came(0)) {
    std::array<wchar_t, 4096> units{};
    DWORD got = 0;
    awaiting_line = true;
    const BOOL read =
        ::ReadConsoleW(handle_, units.data(), static_cast<DWORD>(units.size()), &got, nullptr);
    awaiting_line = false;
    // Nothing read, yet no failure: Ctrl-C or Ctrl-Break cut the read short, and their handler
    // runs on a thread of its own, a moment later. A read that failed may be a console closing.
    // Without an event, an empty read is read again, and a failed one ends the input.
    if ((read == 0 || got == 0) && event_came(1000)) {
      break;
    }
    if (read == 0) {
      ended_ = true;
      break;
    }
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
