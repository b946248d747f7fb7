// File operations for Windows, over the C runtime and the Win32 API.
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <io.h>
#include <random>
#include <share.h>
#include <string_view>
#include <sys/stat.h>
#include <windows.h>

#include "platform/file_system.hpp"

namespace vesk42::file_system {
namespace {

std::error_code errno_error(int code) {
  return {code, std::generic_category()};
}

std::wstring wide(const std::string& text) {
  const int size = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  std::wstring converted(static_cast<std::size_t>(std::max(size, 1)), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, converted.data(), size);
  converted.resize(converted.size() - 1);
  return converted;
}

// Windows's own replacement wants full paths.
std::wstring full_path(const std::string& path) {
  const std::wstring relative = wide(path);
  const DWORD size = ::GetFullPathNameW(relative.c_str(), 0, nullptr, nullptr);
  if (size == 0) {
    return relative;
  }
  std::wstring full(size, L'\0');
  const DWORD written = ::GetFullPathNameW(relative.c_str(), size, full.data(), nullptr);
  full.resize(written);
  return full;
}

bool runs_through_a_file(const std::string& path) {
  for (auto end = path.find_first_of(kSeparators); end != std::string::npos;
       end = path.find_first_of(kSeparators, end + 1)) {
    const DWORD attributes = ::GetFileAttributesW(wide(path.substr(0, end)).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      return true;
    }
  }
  return false;
}

// Another run replacing the same file at the same moment: the file is moved aside or about to
// be deleted for an instant. Tried again like a held file, and told by its own reason at the end.
bool replaced_by_another_run(DWORD code) {
  return code == ERROR_ACCESS_DENIED || code == ERROR_FILE_NOT_FOUND ||
         code == ERROR_UNABLE_TO_MOVE_REPLACEMENT || code == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

// A virus scanner or an indexer opens a new file for a moment; a spreadsheet holds it for as long
// as it shows it. Waiting out the first costs about two seconds at most.
constexpr std::array<DWORD, 8> kPausesMs{10, 20, 40, 80, 160, 320, 640, 730};

template <typename Call>
std::error_code retry_while_held(Call call) {
  for (std::size_t attempt = 0;; ++attempt) {
    if (call()) {
      return {};
    }
    const DWORD code = ::GetLastError();
    const bool passing = held_by_another_program(code) || replaced_by_another_run(code);
    if (!passing || attempt == kPausesMs.size()) {
      return windows_error(code);
    }
    ::Sleep(kPausesMs[attempt]);
  }
}

std::error_code close_file(NewFile& file) {
  const int fd = file.fd;
  file.fd = -1;
  return ::_close(fd) == 0 ? std::error_code{} : errno_error(errno);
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

bool held_by_another_program(unsigned long code) {
  return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
}

std::error_code windows_error(unsigned long code) {
  switch (code) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return SaveError::file_in_use;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return errno_error(EACCES);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return errno_error(ENOENT);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return errno_error(ENOSPC);
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      return errno_error(EEXIST);
    default:
      return {static_cast<int>(code), std::system_category()};
  }
}

Target find_target(const std::string& path, std::error_code& error) {
  Target target;
  target.path = path;
  const auto base = path.find_last_of(kSeparators);
  target.dir = base == std::string::npos ? "." : path.substr(0, base + 1);
  target.name = base == std::string::npos ? path : path.substr(base + 1);
  const DWORD attributes = ::GetFileAttributesW(wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = ::GetLastError();
    if (code == ERROR_FILE_NOT_FOUND) {
      return target;  // a new file
    }
    // Windows says only "path not found" when a file stands where a folder should be.
    error = runs_through_a_file(path) ? errno_error(ENOTDIR) : windows_error(code);
    return target;
  }
  target.exists = true;
  // Windows says only "access denied" when a folder is in the way; name the real cause.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    error = errno_error(EISDIR);
  } else if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    error = errno_error(EACCES);  // as writing it in place would have been refused
  }
  return target;
}

NewFile::~NewFile() {
  if (fd >= 0) {
    ::_close(fd);
  }
  if (!temporary_name.empty()) {
    ::DeleteFileW(wide(temporary_name).c_str());
  }
}

std::error_code create_beside(const Target& target, NewFile& file) {
  constexpr std::string_view kLetters =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::random_device random;
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  const std::string prefix =
      (target.dir == "." ? std::string() : target.dir) + "." + target.name + ".";
  // A clash with an existing name is next to impossible; try a few fresh names before giving up.
  errno_t failed = EEXIST;
  for (int attempt = 0; attempt < 8 && failed == EEXIST; ++attempt) {
    std::string name = prefix;
    for (int i = 0; i < 16; ++i) {
      name += kLetters[pick(random)];
    }
    // Text mode: every line end is stored as carriage return and line feed.
    failed =
        ::_sopen_s(&file.fd, name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_TEXT | _O_NOINHERIT,
                   _SH_DENYRW, _S_IREAD | _S_IWRITE);
    if (failed == 0) {
      file.temporary_name = std::move(name);
      return {};
    }
  }
  file.fd = -1;
  return errno_error(failed);
}

std::error_code open_in_place(const Target& target, NewFile& file) {
  const errno_t failed =
      ::_sopen_s(&file.fd, target.path.c_str(), _O_WRONLY | _O_TRUNC | _O_TEXT | _O_NOINHERIT,
                 _SH_DENYRW, _S_IREAD | _S_IWRITE);
  if (failed != 0) {
    file.fd = -1;
    return errno_error(failed);
  }
  file.in_place = true;
  return {};
}

std::error_code read_whole_file(const std::string& path, std::string& content) {
  const DWORD attributes = ::GetFileAttributesW(wide(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return errno_error(EISDIR);  // Windows would say only "Permission denied"
  }
  int fd = -1;
  if (const errno_t failed =
          ::_sopen_s(&fd, path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, 0);
      failed != 0) {
    return errno_error(failed);
  }
  content.clear();
  std::array<char, 65536> block{};
  std::error_code error;
  for (;;) {
    const int got = ::_read(fd, block.data(), static_cast<unsigned>(block.size()));
    if (got <= 0) {
      error = got < 0 ? errno_error(errno) : std::error_code{};
      break;
    }
    content.append(block.data(), static_cast<std::size_t>(got));
  }
  ::_close(fd);
  return error;
}

std::error_code write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const auto chunk = static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX / 2));
    const int written = ::_write(fd, data, chunk);
    if (written < 0) {
      // A pipe whose reader has gone, told as on every other system.
      const DWORD code = ::GetLastError();
      return errno_error(code == ERROR_NO_DATA || code == ERROR_BROKEN_PIPE ? EPIPE : errno);
    }
    if (written == 0) {
      return errno_error(ENOSPC);
    }
    const auto done = std::min(static_cast<std::size_t>(written), size);
    data += done;
    size -= done;
  }
  return {};
}

// The replacement itself carries the earlier file's attributes and access rules over.
std::error_code copy_attributes(const Target&, const NewFile&) {
  return {};
}

std::error_code sync(const NewFile& file) {
  return ::_commit(file.fd) == 0 ? std::error_code{} : errno_error(errno);
}

std::error_code put_in_place(const Target& target, NewFile& file) {
  if (const std::error_code closed = close_file(file); closed || file.in_place) {
    return closed;
  }
  const std::wstring from = full_path(file.temporary_name);
  const std::wstring to = full_path(target.path);
  // A new file takes its name in one move, replacing whatever another run put there meanwhile.
  const auto move_in = [&] {
    return ::MoveFileExW(from.c_str(), to.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  };
  const auto replace = [&] {
    // Asked first whether the file may be replaced at all: a replacement refused for a file held
    // open can leave a stray temporary file behind (Wine's does).
    const HANDLE probe =
        ::CreateFileW(to.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
      // Another run saving at the same moment has the file moved aside: the new file takes the
      // name as a new one would.
      return ::GetLastError() == ERROR_FILE_NOT_FOUND && move_in();
    }
    ::CloseHandle(probe);
    return ::ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                          nullptr, nullptr) != 0;
  };
  const std::error_code error =
      target.exists ? retry_while_held(replace) : retry_while_held(move_in);
  if (!error) {
    file.temporary_name.clear();
  }
  return error;
}

// The replacement is written through to the disk already.
std::error_code sync_directory(const std::string&) {
  return {};
}

SaveWindow::SaveWindow() {
  held_event = 0;
  save_over = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ::SetConsoleCtrlHandler(hold_console_event, TRUE);
}

SaveWindow::~SaveWindow() {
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
