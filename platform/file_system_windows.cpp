// File operations for Windows, over the Win32 API's wide calls and the C runtime's descriptors.
// Every name is the program's UTF-8 converted exactly to UTF-16; no code page comes between.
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

#include "platform/file_system.hpp"
#include "platform/read_to_end.hpp"
#include "platform/windows_names.hpp"

namespace vesk42::file_system {
namespace {

std::error_code errno_error(int code) {
  return {code, std::generic_category()};
}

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

// Why a path Windows cannot find is not there: a file where a folder should be is said as such.
std::error_code not_found(const std::string& path, DWORD code) {
  return runs_through_a_file(path) ? errno_error(ENOTDIR) : windows_error(code);
}

// A hidden name beside the target that nobody can guess, short enough for a folder entry
// whatever the target's length: "." and the target's name, cut where it must be, then "." and
// 16 random letters.
std::string hidden_name(const Target& target) {
  constexpr std::string_view kLetters =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  constexpr std::size_t kRandom = 16;
  std::random_device random;
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  std::string name = (target.dir == "." ? std::string() : target.dir) + "." +
                     cut_name(target.name, kNameMax - 2 - kRandom) + ".";
  for (std::size_t i = 0; i < kRandom; ++i) {
    name += kLetters[pick(random)];
  }
  return name;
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
    case ERROR_FILENAME_EXCED_RANGE:
      return errno_error(ENAMETOOLONG);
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

void name_parts(Target& target) {
  const auto base = target.path.find_last_of(kSeparators);
  target.dir = base == std::string::npos ? "." : target.path.substr(0, base + 1);
  target.name = base == std::string::npos ? target.path : target.path.substr(base + 1);
}

bool on_disk(int fd) {
  return ::GetFileType(reinterpret_cast<HANDLE>(::_get_osfhandle(fd))) == FILE_TYPE_DISK;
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
    target.exists = true;
    target.replaceable = false;
    target.stream = true;
    if (!names_the_null_device(native) || !is_null_device_name(path)) {
      error = SaveError::device;
    }
    return target;
  }
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (::GetFileAttributesExW(native.c_str(), GetFileExInfoStandard, &data) == 0) {
    const DWORD code = ::GetLastError();
    if (code == ERROR_FILE_NOT_FOUND) {
      return target;  // a new file
    }
    error = not_found(path, code);
    return target;
  }
  target.exists = true;
  // Windows says only "access denied" when a folder is in the way; name the real cause.
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    error = errno_error(EISDIR);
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
    error = errno_error(EACCES);  // as writing it in place would have been refused
  }
  target.regular = true;
  target.record = data.nFileSizeHigh != 0 || data.nFileSizeLow != 0;
  return target;
}

NewFile::~NewFile() {
  if (fd >= 0) {
    ::_close(fd);
  }
  std::wstring native;
  if (!temporary_name.empty() && !native_path(temporary_name, native)) {
    ::DeleteFileW(native.c_str());
  }
}

std::error_code create_beside(const Target& target, NewFile& file) {
  std::wstring folder;
  if (const std::error_code error = native_path(target.dir, folder)) {
    return error;
  }
  const DWORD attributes = ::GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return not_found(target.dir, ::GetLastError());
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return errno_error(ENOTDIR);
  }
  // A clash with an existing name is next to impossible; try a few fresh names before giving up.
  errno_t failed = EEXIST;
  for (int attempt = 0; attempt < 8 && failed == EEXIST; ++attempt) {
    std::string name = hidden_name(target);
    std::wstring native;
    if (const std::error_code error = native_path(name, native)) {
      return error;
    }
    // Text mode: every line end is stored as carriage return and line feed.
    failed = ::_wsopen_s(&file.fd, native.c_str(),
                         _O_WRONLY | _O_CREAT | _O_EXCL | _O_TEXT | _O_NOINHERIT, _SH_DENYRW,
                         _S_IREAD | _S_IWRITE);
    if (failed == 0) {
      file.temporary_name = std::move(name);
      return {};
    }
  }
  file.fd = -1;
  return errno_error(failed);
}

std::error_code open_in_place(const Target& target, NewFile& file) {
  std::wstring native;
  if (const std::error_code error = native_path(target.path, native)) {
    return error;
  }
  file.in_place = true;
  if (names_a_device(native)) {
    const HANDLE device =
        ::CreateFileW(native.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (device == INVALID_HANDLE_VALUE) {
      return windows_error(::GetLastError());
    }
    file.fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(device), _O_WRONLY | _O_TEXT);
    if (file.fd < 0) {
      ::CloseHandle(device);
      return errno_error(EMFILE);
    }
    return {};
  }
  // Not cut short here: the earlier text stays until the new one overwrites it.
  const errno_t failed = ::_wsopen_s(&file.fd, native.c_str(), _O_WRONLY | _O_TEXT | _O_NOINHERIT,
                                     _SH_DENYRW, _S_IREAD | _S_IWRITE);
  if (failed != 0) {
    file.fd = -1;
    return errno_error(failed);
  }
  return {};
}

// Opened unshared: no other program writes it meanwhile.
std::error_code hold_in_place(const NewFile&) {
  return {};
}

std::error_code reserve(NewFile& file, std::uint64_t size) {
  if (file.in_place || file.fd < 0 || size == 0 || !on_disk(file.fd)) {
    return {};
  }
  // A new file is made that long, which the content then overwrites and ends.
  const errno_t failed = ::_chsize_s(file.fd, static_cast<long long>(size));
  return failed == 0 ? std::error_code{} : errno_error(failed);
}

std::error_code try_name(const Target& target, const NewFile&) {
  std::wstring native;
  if (const std::error_code error = native_path(target.path, native)) {
    return error;
  }
  // Gone as it is closed: only this handle's own file is ever removed.
  const HANDLE probe = ::CreateFileW(native.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (probe == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    return code == ERROR_FILE_EXISTS ? std::error_code{} : not_found(target.path, code);
  }
  ::CloseHandle(probe);
  return {};
}

std::error_code cut_after_content(const Target&, const NewFile& file) {
  if (!on_disk(file.fd)) {
    return {};
  }
  const long long end = ::_telli64(file.fd);
  if (end < 0) {
    return errno_error(errno);
  }
  const errno_t failed = ::_chsize_s(file.fd, end);
  return failed == 0 ? std::error_code{} : errno_error(failed);
}

std::error_code read_whole_file(const std::string& path, std::string& content, std::size_t limit) {
  content.clear();
  std::wstring native;
  if (const std::error_code error = native_file_path(path, native)) {
    return error;
  }
  WIN32_FILE_ATTRIBUTE_DATA data{};
  const bool known = ::GetFileAttributesExW(native.c_str(), GetFileExInfoStandard, &data) != 0;
  if (known && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return errno_error(EISDIR);  // Windows would say only "Permission denied"
  }
  const std::uint64_t size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  if (known && size > limit) {
    return errno_error(EFBIG);
  }
  int fd = -1;
  if (const errno_t failed =
          ::_wsopen_s(&fd, native.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, 0);
      failed != 0) {
    return errno_error(failed);
  }
  const std::error_code error = read_to_end(
      [&](char* block, std::size_t wanted) {
        return ::_read(fd, block, static_cast<unsigned>(wanted));
      },
      known ? static_cast<std::size_t>(size) : 0, limit, content);
  ::_close(fd);
  return error;
}

std::error_code modification_time(const std::string& path, std::int64_t& seconds) {
  std::wstring native;
  if (const std::error_code error = native_file_path(path, native)) {
    return error;
  }
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (::GetFileAttributesExW(native.c_str(), GetFileExInfoStandard, &data) == 0) {
    return windows_error(::GetLastError());
  }
  // Hundreds of nanoseconds since 1601-01-01, which lies 11644473600 seconds before 1970.
  const std::uint64_t ticks = (std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                              data.ftLastWriteTime.dwLowDateTime;
  seconds = static_cast<std::int64_t>(ticks / 10'000'000) - 11'644'473'600;
  return {};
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
  // A device holds nothing to make durable.
  if (!on_disk(file.fd)) {
    return {};
  }
  return ::_commit(file.fd) == 0 ? std::error_code{} : errno_error(errno);
}

std::error_code put_in_place(const Target& target, NewFile& file, Existing existing) {
  if (const std::error_code closed = close_file(file); closed || file.in_place) {
    return closed;
  }
  std::wstring from;
  std::wstring to;
  if (const std::error_code error = native_path(file.temporary_name, from)) {
    return error;
  }
  if (const std::error_code error = native_path(target.path, to)) {
    return error;
  }
  // A new file takes its name in one move: over whatever another run put there meanwhile, or,
  // where records are kept, never over anything.
  const DWORD move_flags =
      MOVEFILE_WRITE_THROUGH | (existing == Existing::replace ? MOVEFILE_REPLACE_EXISTING : 0);
  const auto move_in = [&] { return ::MoveFileExW(from.c_str(), to.c_str(), move_flags) != 0; };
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
  std::error_code error = target.exists ? retry_while_held(replace) : retry_while_held(move_in);
  if (error == std::errc::file_exists && existing == Existing::keep) {
    error = SaveError::already_exists;
  }
  if (!error) {
    file.temporary_name.clear();
  }
  return error;
}

// The replacement is written through to the disk already.
void sync_directory(NewFile& file) {
  if (file.fd >= 0) {
    ::_close(file.fd);
    file.fd = -1;
  }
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
