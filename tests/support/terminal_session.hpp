// A program run at a real terminal: tmux gives it a pseudo-terminal (Wine then gives a Windows
// program a real console), keys are typed into it and the screen is read back.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.hpp"

namespace vesk42::testing {

class TerminalSession {
 public:
  /// Starts `command` in `dir` at a terminal of its own, served by a tmux server of this session
  /// alone (its socket in `dir`'s parent).
  TerminalSession(const std::vector<std::string>& command, const std::filesystem::path& dir);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  /// Types `text` as it stands, UTF-8 and all.
  void type(const std::string& text);
  /// Presses keys by tmux's names: "Enter", "C-c".
  void press(const std::vector<std::string>& keys);
  /// Everything the screen has shown, its scrollback included.
  std::string screen();
  /// Waits until the screen shows `text`; false if it never does.
  bool shows(const std::string& text, milliseconds patience = kPatience);
  /// Waits for the command to end and returns its exit status, or nothing on a time-out.
  std::optional<int> wait(milliseconds patience = kPatience);
  /// True while the command has not ended.
  bool running();

 private:
  std::string tmux(const std::vector<std::string>& args);

  std::filesystem::path socket_;
  std::filesystem::path status_;  ///< the command's exit status, once it has ended
};

}  // namespace vesk42::testing
