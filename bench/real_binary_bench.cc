// The real program in a pseudo-terminal: how soon the caller gets its
// first byte and what it asked the system before, what it costs while a
// caller sits at a prompt, and how much memory a search of the largest file
// takes.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "tests/support/pty_spawn.h"

namespace zvl::bench {
namespace {

using testing::MonotonicNow;

// The door on an 80x25 terminal; its output kept as raw bytes.
class PtyRun {
 public:
  ~PtyRun() {
    if (master_ >= 0) close(master_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool Start(const std::string& program, const std::vector<std::string>& args) {
    pid_ = testing::SpawnInPty(program, args, master_);
    return pid_ > 0;
  }

  void Send(const std::string& bytes) {
    if (write(master_, bytes.data(), bytes.size()) < 0) return;
  }

  // Reads until `text` has arrived since the last call; false on timeout.
  bool WaitFor(const std::string& text, double timeout = 10) {
    const double end = MonotonicNow() + timeout;
    for (;;) {
      if (const size_t at = out_.find(text, seen_); at != std::string::npos) {
        seen_ = at + text.size();
        return true;
      }
      const double left = end - MonotonicNow();
      if (left <= 0 || !Read(static_cast<int>(left * 1000) + 1)) return false;
    }
  }

  // Seconds from `start` to the first byte; -1 when none came in 10 s.
  double FirstByte(double start) {
    while (out_.empty()) {
      if (MonotonicNow() - start > 10 || !Read(100)) return -1;
    }
    return MonotonicNow() - start;
  }

  // Reads whatever comes for `seconds`.
  void Drain(double seconds) {
    const double end = MonotonicNow() + seconds;
    for (double left = seconds; left > 0; left = end - MonotonicNow()) {
      if (!Read(static_cast<int>(left * 1000) + 1)) return;
    }
  }

  // Closes the terminal, as a caller's hang-up does, and gives the program
  // up to `seconds` to end on its own (a tracer then writes out its log).
  void HangUp(double seconds) {
    close(master_);
    master_ = -1;
    const double end = MonotonicNow() + seconds;
    while (pid_ > 0 && MonotonicNow() < end) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      const timespec pause{0, 10'000'000};
      nanosleep(&pause, nullptr);
    }
  }

  // Seconds the door spent on a CPU, from the scheduler's nanosecond count
  // (clock ticks are too coarse for a door that hardly runs).
  double CpuSeconds() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/schedstat");
    unsigned long long ns = 0;
    in >> ns;
    return static_cast<double>(ns) * 1e-9;
  }

  // The number on a line of /proc/<pid>/status (VmHWM in kB,
  // voluntary_ctxt_switches); -1 if missing.
  long Status(const std::string& name) const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
    }
    return -1;
  }

 private:
  bool Read(int timeoutMs) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return true;
    char buf[4096];
    const ssize_t got = read(master_, buf, sizeof buf);
    if (got <= 0) return false;
    out_.append(buf, static_cast<size_t>(got));
    return true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  std::string out_;
  size_t seen_ = 0;
};

constexpr const char* kDoor32 =
    "0\r\n-1\r\n38400\r\nTest BBS 1.0\r\n12\r\nJane Doe\r\nJdoe\r\n50\r\n45\r\n1\r\n3\r\n";
constexpr const char* kMainMenu = "Press Choice  (1 to 5)";

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Where a program of that name is on PATH; empty when it is not.
std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string d; std::getline(dirs, d, ':');) {
    const std::string full = d + "/" + name;
    if (access(full.c_str(), X_OK) == 0) return full;
  }
  return {};
}

// Seconds from the start of `program` to its first byte on the terminal.
double FirstByteSeconds(const std::string& program, const std::vector<std::string>& args) {
  PtyRun run;
  const double start = MonotonicNow();
  if (!run.Start(program, args)) return -1;
  return run.FirstByte(start);
}

// The system calls `program` makes before its first write (the first byte
// the caller gets), counted in strace's log of it; -1 when there is none.
int CallsBeforeFirstByte(const std::string& strace, const std::string& program,
                         const std::vector<std::string>& args, const std::string& log) {
  std::vector<std::string> all = {"-f", "-o", log, program};
  all.insert(all.end(), args.begin(), args.end());
  {
    PtyRun run;
    if (!run.Start(strace, all) || run.FirstByte(MonotonicNow()) < 0) return -1;
    // The write is in the log once the call has returned, and all of the
    // log once strace has ended: killed, it would lose what it buffered.
    run.Drain(0.3);
    run.HangUp(10);
  }
  std::ifstream in(log);
  int calls = 0;
  for (std::string line; std::getline(in, line);) {
    // Signals, exits and the second half of an interrupted call are no calls.
    if (line.find(" +++ ") != std::string::npos || line.find(" --- ") != std::string::npos ||
        line.find(" resumed>") != std::string::npos) {
      continue;
    }
    // strace pads a short process ID to five places.
    const size_t name = line.find_first_not_of(' ', line.find(' '));
    if (name == std::string::npos) continue;
    for (const char* w : {"write(", "writev(", "sendto(", "sendmsg("}) {
      if (line.compare(name, std::string(w).size(), w) == 0) return calls;
    }
    ++calls;
  }
  return -1;
}

// How soon the caller sees the door, against a C++ program that writes one
// byte: its time to the first byte, interleaved run by run, and what it
// asked the system before.
void ReportStartUp(const std::string& doorBinary, const std::vector<std::string>& args,
                   const std::string& scratch) {
  const std::string trivial = doorBinary.substr(0, doorBinary.rfind('/') + 1) + "zvl_trivial";
  if (access(trivial.c_str(), X_OK) != 0) {
    std::printf("  start-up: no %s to compare with\n", trivial.c_str());
    return;
  }
  std::vector<double> door, least;
  for (int round = 0; round < 41; ++round) {
    door.push_back(FirstByteSeconds(doorBinary, args));
    least.push_back(FirstByteSeconds(trivial, {}));
  }
  const double ratio = Median(door) / Median(least);
  std::printf(
      "  start-up to the first byte: %.2f ms; a C++ program that writes one byte %.2f ms; "
      "%.2fx  (goal 1.1x: %s)\n",
      Median(door) * 1e3, Median(least) * 1e3, ratio, Goal(ratio <= 1.1));
  const std::string strace = OnPath("strace");
  if (strace.empty()) {
    std::printf("  system calls before the first byte: no strace to count them\n");
    return;
  }
  const int calls = CallsBeforeFirstByte(strace, doorBinary, args, scratch + "/door.strace");
  const int leastCalls = CallsBeforeFirstByte(strace, trivial, {}, scratch + "/least.strace");
  std::printf(
      "  system calls before the first byte: %d; the C++ program %d  (goal at most 100: %s)\n",
      calls, leastCalls, Goal(calls >= 0 && calls <= 100));
}

}  // namespace

void ReportRealBinary(const std::string& doorBinary) {
  std::printf("The real program (%s) in a pseudo-terminal:\n", doorBinary.c_str());
  TempDir dir;
  dir.Write("DOOR32.SYS", kDoor32);
  dir.Write("STATE.DAT", StateFileBytes(32767));
  const std::vector<std::string> args = {"--data", dir.path(), dir.path() + "/DOOR32.SYS"};
  ReportStartUp(doorBinary, args, dir.path());

  {
    PtyRun run;
    if (!run.Start(doorBinary, args) || !run.WaitFor(kMainMenu)) {
      std::printf("  idle CPU: the door did not reach its main menu\n");
    } else {
      // Each time the door sleeps and wakes again the kernel counts one
      // voluntary switch; an idle door does nothing else.
      const long switches0 = run.Status("voluntary_ctxt_switches");
      const double cpu0 = run.CpuSeconds();
      const double wall0 = MonotonicNow();
      run.Drain(10);
      const double cpu = run.CpuSeconds() - cpu0;
      const double wall = MonotonicNow() - wall0;
      const double share = cpu / wall;
      const double wakes =
          static_cast<double>(run.Status("voluntary_ctxt_switches") - switches0) / wall;
      std::printf(
          "  idle at the main menu for 10 s: %.1f ms of CPU, %.3f%% of one core  (goal under "
          "1%%: %s)\n",
          cpu * 1e3, share * 100, Goal(share < 0.01));
      std::printf("  wake-ups while idle: %.2f a second  (goal at most 4: %s)\n", wakes,
                  Goal(wakes <= 4.0));
    }
  }
  {
    PtyRun run;
    if (!run.Start(doorBinary, args) || !run.WaitFor(kMainMenu)) {
      std::printf("  peak memory: the door did not reach its main menu\n");
      return;
    }
    const long atMenu = run.Status("VmHWM");
    run.Send("1");
    run.WaitFor("Press Choice  (A to J)");
    run.Send("A");
    run.WaitFor("Press Choice (1 to 3)");
    run.Send("2");
    run.WaitFor("Type in desired State");
    run.Send("tx\r");
    const bool paged = run.WaitFor("(M)enu");
    const long peak = run.Status("VmHWM");
    std::printf(
        "  peak memory (VmHWM), 32,767-record search%s: %ld kB; at the main menu %ld kB, "
        "%.2fx  (goal under 8 MB: %s)\n",
        paged ? "" : " (the pager never came)", peak, atMenu,
        static_cast<double>(peak) / static_cast<double>(atMenu), Goal(peak < 8 * 1024));
  }
}

}  // namespace zvl::bench
