#include "kit/raw_terminal.h"

#include <signal.h>
#include <unistd.h>

namespace zvl {
namespace {

// For the crash handler, which may only use what it finds here.
termios crashSaved{};
volatile sig_atomic_t crashFd = -1;

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void OnCrash(int sig) {
  if (crashFd >= 0) tcsetattr(crashFd, TCSANOW, &crashSaved);
  // SA_RESETHAND gave the signal its default action back.
  raise(sig);
}

}  // namespace

RawTerminal::RawTerminal(int fd) : fd_(fd) {
  // Fails on anything but a terminal (isatty asks the same question).
  if (tcgetattr(fd_, &saved_) != 0) return;
  termios raw = saved_;
  // No CR-to-LF or other input mapping (the kit folds CR LF itself), no
  // XON/XOFF so Ctrl-S and Ctrl-Q reach us, 8 clean bits.
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  // No output post-processing: the kit sends CR LF itself.
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cflag |= CS8;
  // No echo (the kit echoes), no line editing, and Ctrl-C is a key, not
  // SIGINT.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
  // Reads are only made after poll() said bytes are there.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(fd_, TCSANOW, &raw) != 0) return;
  active_ = true;
  crashSaved = saved_;
  crashFd = fd_;
  struct sigaction crash {};
  crash.sa_handler = OnCrash;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int sig : kCrashSignals) sigaction(sig, &crash, nullptr);
}

RawTerminal::~RawTerminal() { Restore(); }

void RawTerminal::Restore() {
  if (!active_) return;
  active_ = false;
  crashFd = -1;
  // Fails harmlessly when the terminal is already gone.
  tcsetattr(fd_, TCSANOW, &saved_);
}

}  // namespace zvl
