// A program at a real terminal through tmux.
#include "terminal_session.hpp"

#include <chrono>
#include <thread>

#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {}  // namespace

TerminalSession::TerminalSession(const std::vector<std::string>& command,
                                 const std::filesystem::path& dir)
    : socket_(dir.parent_path() / "tmux.socket") {
  // The pane stays when the command ends, so that its screen and exit status can be read, and
  // its end is signalled for `wait`. The command runs under no shell: Ctrl-C reaches it alone.
  std::vector<std::string> args{"start-server",
                                ";",
                                "set-option",
                                "-g",
                                "remain-on-exit",
                                "on",
                                ";",
                                "set-hook",
                                "-g",
                                "pane-died",
                                "wait-for -S ended",
                                ";",
                                "new-session",
                                "-d",
                                "-x",
                                "200",
                                "-y",
                                "50",
                                "-c",
                                dir.string()};
  args.insert(args.end(), command.begin(), command.end());
  tmux(args);
}

TerminalSession::~TerminalSession() {
  tmux({"kill-server"});
}

std::string TerminalSession::tmux(const std::vector<std::string>& args) {
  std::vector<std::string> command{"tmux", "-S", socket_.string()};
  command.insert(command.end(), args.begin(), args.end());
  ChildProcess process(command, socket_.parent_path());
  process.close_input();
  process.wait();
  return process.out();
}

void TerminalSession::type(const std::string& text) {
  tmux({"send-keys", "-l", text});
}

void TerminalSession::press(const std::vector<std::string>& keys) {
  std::vector<std::string> args{"send-keys"};
  args.insert(args.end(), keys.begin(), keys.end());
  tmux(args);
}

std::string TerminalSession::screen() {
  return tmux({"capture-pane", "-p", "-J", "-S", "-"});
}

bool TerminalSession::shows(const std::string& text, milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (screen().find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    // The screen is looked at again a moment later: tmux has no way to wait for a text.
    std::this_thread::sleep_for(milliseconds(50));
  }
  return true;
}

std::optional<int> TerminalSession::wait(milliseconds patience) {
  ChildProcess ended({"tmux", "-S", socket_.string(), "wait-for", "ended"}, socket_.parent_path());
  ended.close_input();
  if (ended.wait(patience) != 0) {
    return std::nullopt;
  }
  const std::string status = tmux({"display-message", "-p", "#{pane_dead_status}"});
  return status.empty() || status == "\n" ? std::nullopt : std::optional<int>(std::stoi(status));
}

bool TerminalSession::running() {
  return tmux({"display-message", "-p", "#{pane_dead}"}) == "0\n";
}

}  // namespace vesk42::testing
