/*
 * Runs a program on a pseudo-terminal and plays the terminal at the other end. Start fills the
 * master descriptor and pid that the other methods work on, and the public settings it passes on
 * have to be set before it. ReadSome moves output into the log and the emulator and sends the
 * emulator's answers back, so a program that queries its terminal gets a reply only while a wait
 * or drain runs. WaitExit reaps the child and records that, which changes what RunDelay and the
 * destructor do afterwards.
 */
#include "tests/support/pty_door.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "tests/support/pty_spawn.h"
#include "tests/support/run_delay.h"

namespace zvl::testing {

PtyDoor::~PtyDoor() {
  // kill with -1 would signal every process it may, and a reaped pid may already belong to another
  // process.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

bool PtyDoor::Start(const std::vector<std::string>& args, const std::string& program) {
  pid_ = SpawnInPty(program, args, master_, stderrFd, env, cwd, inherit, modes ? &*modes : nullptr);
  // True means only that the fork worked. A program that cannot be executed shows up later as exit
  // status 127.
  return pid_ > 0;
}

void PtyDoor::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = write(master_, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(put));
  }
}

bool PtyDoor::ReadSome(int timeoutMs) {
  if (master_ < 0) return false;
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return true;
  char buf[4096];
  const ssize_t got = read(master_, buf, sizeof buf);
  if (got <= 0) return false;  // EIO: the door's side is closed
  output.append(buf, static_cast<size_t>(got));
  screen.Feed(std::string_view(buf, static_cast<size_t>(got)));
  // A terminal answers the door's queries (cursor position reports).
  const std::string replies = screen.TakeReplies();
  // Replies are taken even when they are not sent, so old ones cannot go out late if answerQueries
  // is switched on again.
  if (answerQueries) Send(replies);
  return true;
}

bool PtyDoor::WaitFor(std::string_view text, double timeout) {
  return WaitUntil([&] { return screen.FindRow(text) != 0; }, timeout);
}

bool PtyDoor::WaitUntil(const std::function<bool()>& done, double timeout) {
  const double end = MonotonicNow() + timeout;
  for (;;) {
    if (done()) return true;
    if (MonotonicNow() >= end) return false;
    if (!ReadSome(20)) return done();
  }
}

void PtyDoor::Drain(double seconds) {
  const double end = MonotonicNow() + seconds;
  while (MonotonicNow() < end && ReadSome(20)) {
  }
}

int PtyDoor::WaitExit(double timeout) {
  const double end = MonotonicNow() + timeout;
  for (;;) {
    // Its run delay is read while it can still be: before it is reaped.
    siginfo_t ended{};
    // WNOWAIT leaves the ended child unreaped, so its /proc entry can still be read. With WNOHANG
    // the call also returns 0 when nothing has ended; si_pid then stays 0, hence the comparison.
    if (waitid(P_PID, static_cast<id_t>(pid_), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        ended.si_pid == pid_) {
      delayAtExit_ = testing::RunDelay(pid_);
      int status = 0;
      waitpid(pid_, &status, 0);
      reaped_ = true;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (MonotonicNow() >= end) return -1;
    // Keep the terminal drained so the door never blocks on a full buffer.
    if (master_ < 0 || !readWhileWaiting || !ReadSome(10)) {
      // ReadSome returns at once when the terminal is closed, so without this 5 ms pause the loop
      // would spin until the child ends.
      timespec ts{0, 5 * 1000 * 1000};
      nanosleep(&ts, nullptr);
    }
  }
}

void PtyDoor::HangUp() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

bool PtyDoor::Modes(termios& modes) const {
  return master_ >= 0 && tcgetattr(master_, &modes) == 0;
}

// Once reaped, the pid has no /proc entry of its own, so the stored figure is used.
double PtyDoor::RunDelay() const { return reaped_ ? delayAtExit_ : testing::RunDelay(pid_); }

double PtyDoor::CpuSeconds() const {
  std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The program name stands in parentheses and may itself hold spaces or a ')', so fields are
  // counted from the last one.
  const size_t paren = all.rfind(')');
  if (paren == std::string::npos) return -1;
  std::istringstream fields(all.substr(paren + 2));
  // After the name: state, then fields 4..13, then utime and stime.
  std::string skip;
  for (int i = 3; i <= 13; ++i) fields >> skip;
  long utime = 0, stime = 0;
  fields >> utime >> stime;
  // Both are in clock ticks: at 100 ticks a second, 30 and 20 make 0.5 seconds.
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace zvl::testing
