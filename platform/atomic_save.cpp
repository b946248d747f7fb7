// Atomic replacement of a file, in two halves: preparing the new file where it will go, then
// putting it in place. The check before the first question runs the first half for real and
// lets it go, so that it fails wherever the save would.
#include "platform/atomic_save.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/file_buffer.hpp"
#include "platform/internal/patience.hpp"
#include "platform/internal/save_steps.hpp"

namespace vesk42 {

namespace {

/// A save under way: the target as found, and the new file made ready for it.
struct Save {
  file_system::Target target;
  /// Holds back the signals that would stop a save half-way; a device or a FIFO, which may wait
  /// for its reader for ever, is written without it.
  std::optional<file_system::SignalHold> signals_held;
  file_system::WrittenFile file;
};

/// Whether the save is rehearsed before the first question, or done.
enum class Run { rehearsal, save };

/// The save's first half: finds the target, makes the new file in its folder (or opens the target
/// where it is written in place) and reserves space for `size` bytes.
std::error_code prepare(const std::string& path, Existing existing, std::uint64_t size, Run run,
                        Save& save) {
  std::error_code error;
  // Held from the very first look, which may already rename the target onto itself: a signal
  // at any step of the save takes its effect only once the save is over.
  save.signals_held.emplace();
  save.target = file_system::find_target(path, error);
  if (error) {
    return error;
  }
  if (save.target.stream()) {
    save.signals_held.reset();
  }
  // An empty file found at the end is another run's claim on the name while it saves.
  if (save.target.found == file_system::Found::regular_file && existing == Existing::keep) {
    return save.target.empty && run == Run::rehearsal ? file_system::SaveError::empty_file
                                                      : file_system::SaveError::already_exists;
  }
  if (save.target.way == file_system::Way::replace) {
    error = file_system::create_beside(save.target, save.file);
    return error ? error : file_system::reserve(save.file, size);
  }
  // Written where it is: a rehearsal opens it and reserves space beyond what it holds, which
  // changes none of its bytes, without waiting for another run that writes it now. Not even that
  // for a FIFO, whose reader would take an open and a close for the end of what it reads.
  if (run == Run::rehearsal && save.target.found == file_system::Found::fifo) {
    return {};
  }
  error = file_system::open_in_place(save.target, save.file);
  if (!error && run == Run::save) {
    error = file_system::hold_in_place(save.file);
  }
  return error ? error : file_system::reserve(save.file, size);
}

/// Whether the platform stores a line end in more bytes than one.
const bool kLineEndsGrow = stored_size(1, 1) > 1;

/// Counts what a writer writes, to learn the new content's length on disk before it is written.
class CountingBuffer : public std::streambuf {
 public:
  std::uint64_t count() const { return stored_size(bytes_, line_ends_); }

 protected:
  int_type overflow(int_type ch) override {
    ++bytes_;
    line_ends_ += traits_type::eq_int_type(ch, '\n') ? 1U : 0U;
    return traits_type::not_eof(ch);
  }
  std::streamsize xsputn(const char* text, std::streamsize size) override {
    bytes_ += static_cast<std::uint64_t>(size);
    // Only where line ends take more room than they hold: a long name is not read once more.
    if (kLineEndsGrow) {
      line_ends_ += static_cast<std::uint64_t>(std::count(text, text + size, '\n'));
    }
    return size;
  }

 private:
  std::uint64_t bytes_ = 0;
  std::uint64_t line_ends_ = 0;
};

std::error_code rehearse_once(const std::string& target, Existing existing, std::uint64_t room,
                              FoundThere* found) {
  Save save;
  std::error_code error = prepare(target, existing, room, Run::rehearsal, save);
  if (found != nullptr) {
    const file_system::Found kind = save.target.found;
    found->file = kind == file_system::Found::nothing || kind == file_system::Found::regular_file;
    found->modified = save.target.modified;
  }
  // An unnamed new file takes the target's name straight from the kernel, which holds any name
  // the path took; one with a hidden name of its own has tried only part of the name.
  if (!error && !save.target.exists() && !save.file.unnamed) {
    error = file_system::try_name(save.target, save.file);
  }
  // A lock that a killed save left on the name would stop this save at its end.
  if (!error && save.target.way == file_system::Way::replace) {
    error = file_system::meet_name_lock(save.target, save.file);
  }
  return error;  // the new file goes with `save`, and the folder is as it was
}

std::error_code save_once(const std::string& target, Existing existing,
                          const std::function<void(std::ostream&)>& write) {
  CountingBuffer counter;
  std::ostream counted(&counter);
  write(counted);
  // A writer that could not make its whole text (memory ran out) saves nothing.
  if (!counted) {
    return std::make_error_code(std::errc::not_enough_memory);
  }

  Save save;
  std::error_code error = prepare(target, existing, counter.count(), Run::save, save);
  if (error) {
    return error;
  }
  FileBuffer buffer(save.file.fd);
  std::ostream out(&buffer);
  write(out);
  out.flush();
  error = buffer.error();
  if (!error && !out) {
    // Every write went through, yet the text is not whole: its writer ran out of memory.
    error = std::make_error_code(std::errc::not_enough_memory);
  }
  if (!error) {
    error = file_system::cut_after_content(save.target, save.file);
  }
  if (!error) {
    error = file_system::copy_attributes(save.target, save.file);
  }
  if (!error) {
    error = file_system::sync(save.file);
  }
  if (!error) {
    error = file_system::put_in_place(save.target, save.file, existing);
  }
  if (error) {
    return error;
  }
  file_system::sync_directory(save.file);
  return {};
}

}  // namespace

std::error_code rehearse_save(const std::string& target, Existing existing, std::uint64_t room,
                              FoundThere* found) {
  return file_system::while_reconnecting(
      [&] { return rehearse_once(target, existing, room, found); });
}

// Each try is the whole save, whole or not at all: a share that dropped its connection half-way
// left nothing that a second try would trip over.
std::error_code save_atomically(const std::string& target, Existing existing,
                                const std::function<void(std::ostream&)>& write) {
  return file_system::while_reconnecting([&] { return save_once(target, existing, write); });
}

}  // namespace vesk42
