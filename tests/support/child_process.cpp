// Child process over pipes, for tests that drive the built program like a console would.
#include "support/child_process.hpp"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

#include "support/scratch_dir.hpp"

namespace vesk42::testing {
namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

int remaining_ms(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
                           const std::function<void()>& in_child) {
  // A write to a child that has already gone must fail in the test, not kill it.
  ::signal(SIGPIPE, SIG_IGN);
  std::array<int, 2> in{}, out{}, err{};
  if (::pipe2(in.data(), O_CLOEXEC) != 0 || ::pipe2(out.data(), O_CLOEXEC) != 0 ||
      ::pipe2(err.data(), O_CLOEXEC) != 0) {
    fail("pipe");
  }
  std::vector<char*> args;
  for (const std::string& arg : argv) {
    args.push_back(const_cast<char*>(arg.c_str()));
  }
  args.push_back(nullptr);
  const std::string dir = cwd.string();

  pid_ = ::fork();
  if (pid_ < 0) {
    fail("fork");
  }
  if (pid_ == 0) {
    if (::dup2(in[0], 0) < 0 || ::dup2(out[1], 1) < 0 || ::dup2(err[1], 2) < 0 ||
        ::chdir(dir.c_str()) != 0) {
      ::_exit(126);
    }
    // The program starts as a shell would start it, not with this test's ignored SIGPIPE.
    ::signal(SIGPIPE, SIG_DFL);
    if (in_child) {
      in_child();
    }
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  in_ = in[1];
  out_fd_ = out[0];
  err_fd_ = err[0];
  pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
  if (pidfd_ < 0) {
    fail("pidfd_open");
  }
}

ChildProcess::~ChildProcess() {
  if (!exit_status_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  for (int fd : {in_, out_fd_, err_fd_, pidfd_}) {
    if (fd >= 0) {
      ::close(fd);
    }
  }
}

void ChildProcess::write(std::string_view text) {
  while (in_ >= 0 && !text.empty()) {
    const ssize_t written = ::write(in_, text.data(), text.size());
    if (written < 0 && errno == EPIPE) {
      // The program read no further (a refusal before the first question, an early exit): the
      // rest of the input is not its to take, and the test judges what it said and left.
      close_input();
      return;
    }
    if (written < 0) {
      fail("write to the program");
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

void ChildProcess::close_input() {
  if (in_ >= 0) {
    ::close(in_);
    in_ = -1;
  }
}

void ChildProcess::close_output() {
  if (out_fd_ >= 0) {
    ::close(out_fd_);
    out_fd_ = -1;
  }
}

void ChildProcess::close_errors() {
  if (err_fd_ >= 0) {
    ::close(err_fd_);
    err_fd_ = -1;
  }
}

bool ChildProcess::pump(milliseconds patience) {
  std::array<pollfd, 2> fds{{{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}}};
  const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(patience.count()));
  if (ready < 0 && errno != EINTR) {
    fail("poll");
  }
  if (ready <= 0) {
    return false;
  }
  for (std::size_t i = 0; i < fds.size(); ++i) {
    if (fds[i].fd < 0 || fds[i].revents == 0) {
      continue;
    }
    std::array<char, 65536> buffer{};
    const ssize_t got = ::read(fds[i].fd, buffer.data(), buffer.size());
    if (got > 0) {
      (i == 0 ? out_ : err_).append(buffer.data(), static_cast<std::size_t>(got));
    } else {
      ::close(fds[i].fd);
      (i == 0 ? out_fd_ : err_fd_) = -1;
    }
  }
  return true;
}

bool ChildProcess::read_until(std::string_view text, milliseconds patience) {
  const auto deadline = Clock::now() + patience;
  while (!out_.ends_with(text)) {
    if (out_fd_ < 0 || !pump(milliseconds(remaining_ms(deadline)))) {
      return false;
    }
  }
  return true;
}

void ChildProcess::read_to_end(milliseconds patience) {
  const auto deadline = Clock::now() + patience;
  while ((out_fd_ >= 0 || err_fd_ >= 0) && pump(milliseconds(remaining_ms(deadline)))) {
  }
}

// True when one of the child's threads sleeps in read() on the far end of our input pipe. Looking
// at every thread and at the pipe, not at descriptor 0, also covers a launcher such as Wine that
// reads the console through a descriptor of its own.
bool ChildProcess::blocked_reading_input() const {
  struct stat pipe_status {};
  if (::fstat(in_, &pipe_status) != 0) {
    return false;
  }
  const std::string our_pipe = "pipe:[" + std::to_string(pipe_status.st_ino) + "]";
  const std::filesystem::path proc = "/proc/" + std::to_string(pid_);
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(proc / "task", error)) {
    const std::string stat = read_file(task.path() / "stat");
    const auto state = stat.rfind(") ");
    if (state == std::string::npos || stat.compare(state + 2, 1, "S") != 0) {
      continue;
    }
    std::istringstream syscall(read_file(task.path() / "syscall"));
    long number = -1;
    std::string fd;
    if (!(syscall >> number >> fd) || (number != SYS_read && number != SYS_poll)) {
      continue;
    }
    // The program waits for its input in poll, beside the signals that end the wait: the
    // input it waits for is its own, fd 0.
    if (number == SYS_poll) {
      fd = "0";
    }
    const auto target = std::filesystem::read_symlink(
        proc / "fd" / std::to_string(std::stol(fd, nullptr, 16)), error);
    if (!error && target.string() == our_pipe) {
      return true;
    }
  }
  return false;
}

bool ChildProcess::wait_until(const std::function<bool()>& condition, milliseconds patience) {
  const auto deadline = Clock::now() + patience;
  do {
    if (condition()) {
      return true;
    }
    if (pollfd exit{pidfd_, POLLIN, 0}; ::poll(&exit, 1, 0) > 0) {
      return false;  // it ended instead
    }
    // Between looks, take in whatever it writes, for at most a moment.
    pump(milliseconds(1));
  } while (Clock::now() < deadline);
  return false;
}

bool ChildProcess::waiting_for_input(milliseconds patience) {
  return wait_until(
      [&] {
        int unread = -1;
        return ::ioctl(in_, FIONREAD, &unread) == 0 && unread == 0 && blocked_reading_input();
      },
      patience);
}

bool ChildProcess::has_ended() const {
  pollfd exit{pidfd_, POLLIN, 0};
  return exit_status_.has_value() || ::poll(&exit, 1, 0) > 0;
}

int ChildProcess::wait(milliseconds patience) {
  const auto deadline = Clock::now() + patience;
  read_to_end(patience);
  if (pollfd exit{pidfd_, POLLIN, 0}; ::poll(&exit, 1, remaining_ms(deadline)) <= 0) {
    return -1;
  }
  int status = 0;
  if (::waitpid(pid_, &status, 0) != pid_) {
    fail("waitpid");
  }
  exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ended_by_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return *exit_status_;
}

Finished run_to_end(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
                    std::string_view input, const std::function<void()>& in_child) {
  ChildProcess program(argv, cwd, in_child);
  program.write(input);
  program.close_input();
  const int status = program.wait();
  return {status, program.out(), program.err()};
}

}  // namespace vesk42::testing
