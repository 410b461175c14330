#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/pty_spawn.h"
#include "tests/support/vterm_screen.h"

namespace zvl::testing {

// Path of the built door (ZVL_BINARY_DIR is set for the test binary only,
// so this is resolved where the tests are compiled).
inline std::string DoorBinary() {
#ifdef ZVL_BINARY_DIR
  return std::string(ZVL_BINARY_DIR) + "/zvldoor";
#else
  return "zvldoor";
#endif
}

// The real zvldoor binary in a fresh 80x25 pseudo-terminal, its output fed
// to a terminal emulator. Waits are bounded and watch for text, never a fixed
// sleep. The destructor kills and reaps a door still running.
class PtyDoor {
 public:
  explicit PtyDoor(bool utf8Screen = false) : screen(!utf8Screen) {}
  ~PtyDoor();
  PtyDoor(const PtyDoor&) = delete;
  PtyDoor& operator=(const PtyDoor&) = delete;

  // Starts `program` with these arguments (program name not included).
  bool Start(const std::vector<std::string>& args, const std::string& program = DoorBinary());
  void Send(std::string_view bytes);
  // Reads output until `text` shows on the screen; false after `timeout`.
  bool WaitFor(std::string_view text, double timeout = 8);
  // Reads output until `done` holds; false after `timeout`.
  bool WaitUntil(const std::function<bool()>& done, double timeout = 8);
  // Reads what arrives for up to `seconds` (stops early once the door ended).
  void Drain(double seconds);
  // Waits for the door to end: its exit status, or -1 on timeout or when a
  // signal ended it.
  int WaitExit(double timeout);
  // Closes our side of the terminal: the caller hangs up.
  void HangUp();
  pid_t pid() const { return pid_; }
  // The terminal's settings as they are now; false once hung up.
  bool Modes(termios& modes) const;
  // Seconds of CPU the door used so far (user + system).
  double CpuSeconds() const;
  // Seconds it waited for a CPU so far, or in all once WaitExit saw it end.
  double RunDelay() const;

  VtermScreen screen;
  std::string output;            // every byte the door sent
  bool answerQueries = true;     // false: a terminal that never answers
  bool readWhileWaiting = true;  // false: WaitExit leaves the output unread
  int stderrFd = -1;             // set before Start: the door's standard error, not the terminal
  std::vector<std::string> env;  // set before Start: NAME=VALUE added to the door's environment
  std::string cwd;               // set before Start: the door's working directory
  // Set before Start: {fd, n} keeps our fd open in the door as descriptor n.
  std::vector<std::pair<int, int>> inherit;
  std::optional<termios> modes;  // set before Start: the terminal's settings from the start

 private:
  bool ReadSome(int timeoutMs);

  int master_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  double delayAtExit_ = 0;
};

}  // namespace zvl::testing
