// A program at a real terminal through tmux.
#include "support/terminal_session.hpp"

#include <chrono>
#include <thread>

#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {

// Runs the command as its child, so that its end is seen by waiting on it, then keeps its exit
// status and says it has ended. tmux's own notice of a pane's end cannot be relied on: at
// times it never collects a Wine program that has ended, and the pane stays "running".
// The shell survives a SIGINT of its own (the program's is its own business) and keeps no
// signal ignored for the program.
constexpr std::string_view kEndTeller =
    "trap : INT; status_file=$1 socket=$2; shift 2; \"$@\"; echo $? >\"$status_file.part\"; "
    "mv \"$status_file.part\" \"$status_file\"; exec tmux -S \"$socket\" wait-for -S ended";

}  // namespace

TerminalSession::TerminalSession(const std::vector<std::string>& command,
                                 const std::filesystem::path& dir)
    : socket_(dir.parent_path() / "tmux.socket"), status_(dir.parent_path() / "exit.status") {
  // The pane stays when the command ends, so that its screen can still be read.
  std::vector<std::string> args{"start-server",
                                ";",
                                "set-option",
                                "-g",
                                "remain-on-exit",
                                "on",
                                ";",
                                "new-session",
                                "-d",
                                "-x",
                                "200",
                                "-y",
                                "50",
                                "-c",
                                dir.string(),
                                "sh",
                                "-c",
                                std::string(kEndTeller),
                                "end-teller",
                                status_.string(),
                                socket_.string()};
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
  return std::stoi(read_file(status_));
}

bool TerminalSession::running() {
  return !std::filesystem::exists(status_);
}

}  // namespace vesk42::testing
