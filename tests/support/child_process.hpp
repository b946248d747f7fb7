// Runs the built program as a child process over pipes, as a person at a console would.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace vesk42::testing {

using std::chrono::milliseconds;

/// Generous: only a hung or broken program ever gets near it.
inline constexpr milliseconds kPatience{30'000};

class ChildProcess {
 public:
  /// Starts `argv` in `cwd` with its standard streams on fresh pipes. `in_child` runs in the new
  /// process just before the program starts, to set its limits.
  ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
               const std::function<void()>& in_child = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  /// Writes `text` to the standard input; once the program has closed its end, the rest is
  /// dropped and the input closed.
  void write(std::string_view text);
  void close_input();
  /// Stops reading the standard output or error, as a reader that goes away: the program's next
  /// write there meets a broken pipe.
  void close_output();
  void close_errors();

  /// Collects the standard output until it ends with `text`; false if it never does.
  bool read_until(std::string_view text, milliseconds patience = kPatience);
  /// Collects both output streams until the child closes them.
  void read_to_end(milliseconds patience = kPatience);
  /// Waits until the child is blocked reading its standard input with nothing left in the pipe.
  bool waiting_for_input(milliseconds patience = kPatience);
  /// Looks at `condition` until it holds, taking in the child's output between looks; false if
  /// the child ends first or it never holds.
  bool wait_until(const std::function<bool()>& condition, milliseconds patience = kPatience);
  /// Waits for the exit and returns the exit status, or -1 on a signal or time-out.
  int wait(milliseconds patience = kPatience);
  bool exited() const { return exit_status_.has_value(); }
  /// The signal that ended the child, once `wait` has seen it end so, or 0.
  int ended_by() const { return ended_by_; }
  /// Whether the child has ended, without waiting for it.
  bool has_ended() const;
  pid_t pid() const { return pid_; }

  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }

 private:
  bool pump(milliseconds patience);
  bool blocked_reading_input() const;

  pid_t pid_ = -1;
  int pidfd_ = -1;
  int in_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
  std::string out_;
  std::string err_;
  std::optional<int> exit_status_;
  int ended_by_ = 0;
};

/// How a program run to its end went.
struct Finished {
  int status;
  std::string out;
  std::string err;
};

/// Runs `argv` in `cwd` with `input` as its whole standard input, and waits for its end.
Finished run_to_end(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
                    std::string_view input = {}, const std::function<void()>& in_child = {});

}  // namespace vesk42::testing
