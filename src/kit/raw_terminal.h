#pragma once

#include <termios.h>

namespace zvl {

// Puts a terminal into raw mode for the run and puts the saved settings back
// when it goes out of scope, so every way out restores the sysop's or the
// BBS's terminal. A crash signal (SIGSEGV, SIGABRT, ...) restores them too
// before the signal takes its course. Does nothing when `fd` is no terminal.
class RawTerminal {
 public:
  explicit RawTerminal(int fd);
  ~RawTerminal();
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

  // Puts the saved settings back now; later calls do nothing.
  void Restore();
  bool active() const { return active_; }

 private:
  int fd_;
  bool active_ = false;
  termios saved_{};
};

}  // namespace zvl
