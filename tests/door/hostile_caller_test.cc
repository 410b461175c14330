// The real program against callers who flood it, stop reading or just sit,
// and a BBS that leaves a FIFO where the drop file belongs: on a pty, a
// socket and pipes, with the door's own figures read from /proc.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/asan.h"
#include "tests/support/host_stand_in.h"
#include "tests/support/pty_door.h"
#include "tests/support/run_delay.h"
#include "tests/support/syslog_capture.h"
#include "tests/support/temp_dir.h"

namespace zvl {
namespace {

using testing::DoorBinary;
using testing::HostStandIn;
using testing::MonotonicNow;
using testing::PtyDoor;
using testing::SyslogCapture;
using testing::TempDir;

constexpr std::string_view kBanner = "M A R L O W E N";
constexpr std::string_view kMenu = "Press Choice  (1 to 5)";
constexpr long kPeakLimitKb = 8 * 1024;

// A stdio door (comm type 0), or one that connects back (comm type 2).
std::string Door32(const TempDir& dir, int commType = 0) {
  dir.Write("DOOR32.SYS", std::to_string(commType) +
                              "\r\n-1\r\n38400\r\nTest BBS 1.0\r\n12\r\nJane Doe\r\nJdoe\r\n50\r\n"
                              "45\r\n1\r\n3\r\n");
  return dir.path() + "/DOOR32.SYS";
}

// A number from /proc/PID/status ("VmHWM:", "voluntary_ctxt_switches:"),
// -1 when it cannot be read.
long StatusField(pid_t pid, std::string_view field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with(field)) return std::strtol(line.c_str() + field.size(), nullptr, 10);
  }
  return -1;
}

// The door with pipes for standard input and output, as a BBS that runs its
// doors on pipes does; standard error goes nowhere. The destructor kills and
// reaps a door still running.
class PipeDoor {
 public:
  PipeDoor(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      std::vector<char*> argv;
      const std::string program = DoorBinary();
      argv.push_back(const_cast<char*>(program.c_str()));
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    toDoor_ = in[1];
    fromDoor_ = out[0];
  }
  ~PipeDoor() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (toDoor_ >= 0) close(toDoor_);
    if (fromDoor_ >= 0) close(fromDoor_);
  }
  PipeDoor(const PipeDoor&) = delete;
  PipeDoor& operator=(const PipeDoor&) = delete;

  pid_t pid() const { return pid_; }
  void Send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t put = write(toDoor_, bytes.data(), bytes.size());
      if (put <= 0) return;
      bytes.remove_prefix(static_cast<size_t>(put));
    }
  }
  // Reads until `text` is in what the door sent; false after `timeout`.
  bool WaitFor(std::string_view text, double timeout = 8) {
    const double end = MonotonicNow() + timeout;
    while (output.find(text) == std::string::npos) {
      if (MonotonicNow() >= end) return false;
      pollfd p{fromDoor_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      char buf[4096];
      const ssize_t got = read(fromDoor_, buf, sizeof buf);
      if (got <= 0) return output.find(text) != std::string::npos;
      output.append(buf, static_cast<size_t>(got));
    }
    return true;
  }
  // Waits for the door to end without reading what it sends: its status,
  // or -1 on timeout.
  int WaitExit(double timeout) {
    const double end = MonotonicNow() + timeout;
    while (MonotonicNow() < end) {
      siginfo_t ended{};
      if (waitid(P_PID, static_cast<id_t>(pid_), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
          ended.si_pid == pid_) {
        delayAtExit_ = testing::RunDelay(pid_);
        int status = 0;
        waitpid(pid_, &status, 0);
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      usleep(5000);
    }
    return -1;
  }
  // Seconds it waited for a CPU so far, or in all once WaitExit saw it end.
  double RunDelay() const { return reaped_ ? delayAtExit_ : testing::RunDelay(pid_); }

  std::string output;

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  double delayAtExit_ = 0;
  int toDoor_ = -1;
  int fromDoor_ = -1;
};

// 8 MB of keys typed at the title's hold and a flood of NULs in the
// good-bye's: both are dropped beyond the type-ahead bound, the sysop is
// told once, the visit goes on as usual and the peak stays under 8 MB.
void FloodTheHolds(bool socket) {
  const std::string keys(size_t{8} << 20, 'N');
  const std::string nuls(size_t{8} << 20, '\0');
  SyslogCapture log;
  TempDir scratch;
  PtyDoor pty;
  std::unique_ptr<HostStandIn> host;
  if (socket) {
    host = std::make_unique<HostStandIn>();
    ASSERT_TRUE(pty.Start({"--connect", std::to_string(host->port()), Door32(scratch, 2)}));
    ASSERT_TRUE(host->Accept());
  } else {
    ASSERT_TRUE(pty.Start({Door32(scratch)}));
  }
  auto send = [&](std::string_view b) { socket ? host->Send(b) : pty.Send(b); };
  auto waitFor = [&](std::string_view t) { return socket ? host->WaitFor(t) : pty.WaitFor(t); };
  ASSERT_TRUE(waitFor(kBanner));
  send(keys);
  ASSERT_TRUE(waitFor(kMenu));
  socket ? host->Drain(0.2) : pty.Drain(0.2);
  send("5");
  ASSERT_TRUE(waitFor("Press (Y) or (N)"));
  send("Y");
  ASSERT_TRUE(waitFor("Good-bye, "));
  send(nuls);
#ifndef ZVL_ASAN  // the sanitizer's own memory alone passes the bound
  const long peak = StatusField(pty.pid(), "VmHWM:");
#endif
  if (socket) host->Drain(4);
  EXPECT_EQ(pty.WaitExit(6), 0);
#ifndef ZVL_ASAN
  EXPECT_GT(peak, 0);
  EXPECT_LT(peak, kPeakLimitKb);
#endif
  ASSERT_TRUE(
      log.WaitFor("type-ahead over 256 bytes: the rest of what the caller sent was "
                  "dropped; caller Jdoe"))
      << log.Dump();
  log.Drain(0.1);
  int told = 0;
  for (const std::string& line : log.lines) told += line.find("type-ahead over") != line.npos;
  EXPECT_EQ(told, 1) << log.Dump();
}

TEST(HostileCaller, FloodsDuringTheHoldsKeepThePeakLowOnAPty) { FloodTheHolds(false); }
TEST(HostileCaller, FloodsDuringTheHoldsKeepThePeakLowOnASocket) { FloodTheHolds(true); }

// A caller who stops reading while the door has a screen's worth to send is
// lost after the stall limit, on a pty and on pipes, as on a socket.
void StopReading(bool pipes) {
  const std::string redraws(200, '4');  // each toggles colour and redraws the menu
  const std::string stall = "ZVL_TEST_WRITE_STALL=1";
  SyslogCapture log;
  TempDir scratch;
  const std::string drop = Door32(scratch);
  double took = 0;  // from the keys to the end, less what load cost
  int status = -1;
  if (pipes) {
    PipeDoor door({"--charset", "cp437", drop}, {stall});
    ASSERT_TRUE(door.WaitFor("Main Menu"));
    const testing::LoadFreeTimer sinceSent([&] { return door.RunDelay(); });
    door.Send(redraws);
    status = door.WaitExit(10);
    took = sinceSent.Seconds();
  } else {
    PtyDoor door;
    door.env = {stall};
    ASSERT_TRUE(door.Start({drop}));
    ASSERT_TRUE(door.WaitFor(kMenu));
    door.readWhileWaiting = false;
    const testing::LoadFreeTimer sinceSent([&] { return door.RunDelay(); });
    door.Send(redraws);
    status = door.WaitExit(10);
    took = sinceSent.Seconds();
  }
  EXPECT_EQ(status, 3);
  EXPECT_LT(took, 5);
  EXPECT_TRUE(log.WaitFor("caller gone (took no output for 1 seconds), status 3; caller Jdoe"))
      << log.Dump();
}

TEST(HostileCaller, ACallerWhoStopsReadingIsLostAfterTheStallLimitOnAPty) { StopReading(false); }
TEST(HostileCaller, ACallerWhoStopsReadingIsLostAfterTheStallLimitOnPipes) { StopReading(true); }

// An idle door at the main menu sleeps until its next deadline (the first
// signal is three minutes off) in every I/O style: no wake-ups at all while
// the test looks, where a door polling four times a second would show six.
TEST(HostileCaller, AnIdleDoorSleepsUntilItsNextDeadline) {
  // A drop file for each door: one rewritten while another door reads it
  // can be read empty.
  TempDir ptyNode, socketNode, pipeNode;
  PtyDoor pty;
  ASSERT_TRUE(pty.Start({Door32(ptyNode)}));
  HostStandIn host;
  PtyDoor launcher;  // the socket door's own terminal, never read from
  ASSERT_TRUE(launcher.Start({"--connect", std::to_string(host.port()), Door32(socketNode, 2)}));
  ASSERT_TRUE(host.Accept());
  PipeDoor pipes({"--charset", "cp437", Door32(pipeNode)}, {});
  ASSERT_TRUE(pty.WaitFor(kMenu));
  ASSERT_TRUE(host.WaitFor(kMenu));
  ASSERT_TRUE(pipes.WaitFor("Main Menu"));
  pty.Drain(0.1);
  host.Drain(0.1);
  struct Watched {
    const char* style;
    pid_t pid;
    long before = 0;
  };
  Watched doors[] = {{"pty", pty.pid()}, {"socket", launcher.pid()}, {"pipes", pipes.pid()}};
  for (Watched& w : doors) w.before = StatusField(w.pid, "voluntary_ctxt_switches:");
  usleep(1500 * 1000);
  for (const Watched& w : doors) {
    SCOPED_TRACE(w.style);
    ASSERT_GE(w.before, 0);
    EXPECT_LE(StatusField(w.pid, "voluntary_ctxt_switches:") - w.before, 1);
  }
}

// A FIFO in the drop file's place would hold the door's open until someone
// wrote to it; it is refused at once, as a data file would be.
TEST(HostileCaller, AFifoDropFileEndsTheDoorAtOnce) {
  SyslogCapture log;
  TempDir scratch;
  const std::string drop = scratch.path() + "/DOOR32.SYS";
  ASSERT_EQ(mkfifo(drop.c_str(), 0600), 0);
  PtyDoor door;
  const testing::LoadFreeTimer sinceStart([&] { return door.RunDelay(); });
  ASSERT_TRUE(door.Start({drop}));
  const int status = door.WaitExit(5);
  if (status == -1) {  // a writer lets the blocked open go
    const int writer = open(drop.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);
  }
  EXPECT_EQ(status, 1);
  EXPECT_LT(sinceStart.Seconds(), 2);
  EXPECT_TRUE(log.WaitFor(drop +
                          ": open failed: Invalid argument (code 75): a drop file must be a plain "
                          "file"))
      << log.Dump();
}

}  // namespace
}  // namespace zvl
