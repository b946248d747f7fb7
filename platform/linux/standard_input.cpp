// Block reads of the standard input on Linux, and the signals that end a wait for it.
#include "platform/standard_input.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace vesk42 {
namespace {

/// The signals that end a wait for input rather than the program: interrupt, hang-up and
/// termination, but for one the program was started to ignore (nohup).
sigset_t ending_signals() {
  sigset_t ending;
  sigemptyset(&ending);
  for (const int signal : {SIGINT, SIGHUP, SIGTERM}) {
    struct sigaction now {};
    if (::sigaction(signal, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) {
      sigaddset(&ending, signal);
    }
  }
  return ending;
}

/// Waits until the standard input has something or an ending signal comes: the signal, or 0.
int wait_for_input(int signals) {
  const sigset_t ending = ending_signals();
  sigset_t before;
  ::pthread_sigmask(SIG_BLOCK, &ending, &before);
  std::array<pollfd, 2> waited{{{0, POLLIN, 0}, {signals, POLLIN, 0}}};
  int caught = 0;
  while (::poll(waited.data(), waited.size(), -1) < 0 && errno == EINTR) {
  }
  if ((waited[1].revents & POLLIN) != 0) {
    signalfd_siginfo info{};
    if (::read(signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
      caught = static_cast<int>(info.ssi_signo);
    }
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return caught;
}

long read_some(char* data, std::size_t size) {
  for (;;) {
    const long got = ::read(0, data, size);
    // An input opened without blocking (by whoever started the program) has nothing yet, which
    // is no end: the program waits for it, as it would at any other input.
    if (got >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
      return got;
    }
    pollfd input{0, POLLIN, 0};
    if (::poll(&input, 1, -1) < 0 && errno != EINTR) {
      return -1;
    }
  }
}

}  // namespace

StandardInput::StandardInput() {
  setg(buffer_.data(), buffer_.data(), buffer_.data());
  const sigset_t ending = ending_signals();
  signals_ = ::signalfd(-1, &ending, SFD_CLOEXEC);
}

StandardInput::~StandardInput() {
  if (signals_ >= 0) {
    ::close(signals_);
  }
}

void StandardInput::end_by(int signal) {
  ::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);  // where it does not end the program, the run ends with 128 and the signal
}

StandardInput::int_type StandardInput::underflow() {
  if (gptr() < egptr()) {
    return traits_type::to_int_type(*gptr());
  }
  if (interrupted_ != 0 || (signals_ >= 0 && (interrupted_ = wait_for_input(signals_)) != 0)) {
    return traits_type::eof();  // withdrawn: no more input is taken
  }
  long got = 0;
  do {
    got = read_some(buffer_.data(), buffer_.size());
  } while (got < 0 && errno == EINTR);
  return took(got);
}

}  // namespace vesk42
