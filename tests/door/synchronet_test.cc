// The real program started as Synchronet's xtrn.cpp starts a native Linux
// door, in the two modes a sysop can give this door:
// - "Standard" I/O (Intercept I/O): forkpty with the BBS's cooked settings
//   (ICRNL IXON IXANY, OPOST ONLCR, ECHO ICANON ISIG IEXTEN, ^C to interrupt)
//   and the caller's window size; standard error a pipe the BBS copies into
//   its log; on a hang-up SIGHUP, then SIGTERM five seconds later, then
//   SIGKILL, with the pty still open;
// - socket: a plain fork, standard input, output and error the null device,
//   then standard error that same pipe; a copy of the caller's socket left
//   open and named by DOOR32.SYS (comm type 2) and %h; the BBS stops reading
//   the socket and only waits for the door, signalling nothing.
// Both add SBBSNODE, SBBSNNUM, SBBSCTRL, SBBSDATA, SBBSEXEC, DSZLOG and the
// date variables to the environment, set TERM, change to the door's start-up
// directory and split the command line at blanks (no shell). Drop files are
// upper case with LF line ends in the node directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <climits>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/drop_lines.h"
#include "tests/support/host_stand_in.h"
#include "tests/support/pty_door.h"
#include "tests/support/run_delay.h"
#include "tests/tools/zvldata_fixture.h"

namespace zvl {
namespace {

using testing::HostStandIn;
using testing::MonotonicNow;
using testing::PtyDoor;
using testing::TempDir;

constexpr const char* kMainMenu = "Press Choice  (1 to 5)";
constexpr const char* kStateMenu = "Press Choice  (A to J)";
constexpr const char* kVersion = "Synchronet BBS for Linux  Version 3.20a";
// The number client_socket_dup has in the door (any descriptor above 2).
constexpr int kSocketDup = 9;

// DOOR32.SYS as xtrndat() writes it for a native door: LF only; comm type 0
// and INVALID_SOCKET for standard I/O doors, 2 and the socket's copy
// otherwise; real name, then alias; minutes.
std::string Door32(bool socket) {
  return std::string(socket ? "2\n" + std::to_string(kSocketDup) + "\n" : "0\n-1\n") + "38400\n" +
         kVersion + "\n1\nScout Caller\nScout\n90\n45\n1\n1\n";
}

// DOOR.SYS (GAP) as xtrndat() writes it: 52 lines, LF only, line 18 the
// seconds left, line 19 the minutes.
std::string DoorSys(int seconds) {
  return testing::DoorSys52({{1, "COM0:"},
                             {2, "38400"},
                             {3, "8"},
                             {4, "1"},
                             {10, "Scout"},
                             {18, std::to_string(seconds)},
                             {19, std::to_string(seconds / 60)},
                             {20, "GR"},
                             {21, "24"},
                             {35, "Sam Sysop"},
                             {36, "Scout"}},
                            "\n");
}

// The terminal settings xtrn.cpp gives a standard I/O door that is not
// marked binary: the BSD tty defaults, every control character disabled but
// the classic ones.
termios SynchronetModes() {
  termios t{};
  cfsetispeed(&t, B19200);
  cfsetospeed(&t, B19200);
  t.c_iflag = BRKINT | ICRNL | IMAXBEL | IXON | IXANY;
  t.c_oflag = OPOST | ONLCR;
  t.c_lflag = ECHO | ICANON | ISIG | IEXTEN | ECHOE | ECHOKE | ECHOCTL;
  t.c_cflag |= CREAD | CS8 | HUPCL;
  for (cc_t& c : t.c_cc) c = _POSIX_VDISABLE;
  t.c_cc[VEOF] = 'D' & 037;
  t.c_cc[VERASE] = 0177;
  t.c_cc[VKILL] = 'U' & 037;
  t.c_cc[VREPRINT] = 'R' & 037;
  t.c_cc[VINTR] = 'C' & 037;
  t.c_cc[VQUIT] = 034;
  t.c_cc[VSUSP] = 'Z' & 037;
  t.c_cc[VSTART] = 'Q' & 037;
  t.c_cc[VSTOP] = 'S' & 037;
  t.c_cc[VLNEXT] = 'V' & 037;
  t.c_cc[VDISCARD] = 'O' & 037;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  t.c_cc[VWERASE] = 'W' & 037;
  return t;
}

// A BBS directory laid out as Synchronet's: node1/ for the drop files,
// xtrn/zvl/ the door's start-up directory.
struct Sbbs {
  TempDir dir;
  std::string root;
  std::string node;
  std::string startup;
  Sbbs() {
    char real[PATH_MAX];
    if (realpath(dir.path().c_str(), real) != nullptr) root = real;
    node = root + "/node1/";
    startup = root + "/xtrn/zvl/";
    for (const std::string& d : {root + "/node1", root + "/xtrn", root + "/xtrn/zvl",
                                 root + "/ctrl", root + "/data", root + "/exec"}) {
      mkdir(d.c_str(), 0700);
    }
  }
  std::vector<std::string> Env() const {
    return {"SBBSNODE=" + node,
            "SBBSCTRL=" + root + "/ctrl/",
            "SBBSDATA=" + root + "/data/",
            "SBBSEXEC=" + root + "/exec/",
            "SBBSNNUM=1",
            "DSZLOG=" + node + "PROTOCOL.LOG",
            "DAY= 25",
            "WEEKDAY=Fri",
            "MONTHNAME=Dec",
            "MONTH=12",
            "YEAR=2026",
            "TERM=ansi-bbs"};
  }
  // The sysop's command line with %f (the drop file's path) filled in, split
  // at blanks as xtrn.cpp does when it holds no shell character.
  static std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t blank; (blank = line.find(' ', at)) != std::string::npos; at = blank + 1) {
      out.push_back(line.substr(at, blank - at));
    }
    out.push_back(line.substr(at));
    return out;
  }
};

std::string ReadAll(int fd) {
  std::string all;
  char buf[512];
  for (ssize_t got; (got = read(fd, buf, sizeof buf)) > 0;)
    all.append(buf, static_cast<size_t>(got));
  return all;
}

// The directory, the BBS's tree and its log pipe; the door's command line
// as the sysop writes it with %f filled in and split as xtrn.cpp splits it.
class SynchronetDoor : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(zvldata::testing::BuildFrom(scratch_, zvldata::testing::kFixtureCsv, data_.path()),
              0);
    ASSERT_EQ(pipe2(log_, O_CLOEXEC), 0);
  }
  void TearDown() override {
    for (const int fd : log_) {
      if (fd >= 0) close(fd);
    }
  }
  std::vector<std::string> CommandLine(const std::string& drop) const {
    return Sbbs::Split(testing::DoorBinary() + " --data " + data_.path() + " " + drop);
  }
  // Starts `door` on a pty as xtrn.cpp starts a standard I/O door.
  bool StartStandardIo(PtyDoor& door, const std::string& drop) {
    door.modes = SynchronetModes();
    door.env = sbbs_.Env();
    door.cwd = sbbs_.startup;
    door.stderrFd = log_[1];
    const std::vector<std::string> line = CommandLine(drop);
    const bool started =
        door.Start(std::vector<std::string>(line.begin() + 1, line.end()), line[0]);
    CloseLogEnd();
    return started;
  }
  void CloseLogEnd() {
    close(log_[1]);
    log_[1] = -1;
  }
  // Everything the door wrote to standard error, once it has ended.
  std::string Log() const { return ReadAll(log_[0]); }

  TempDir scratch_, data_;
  Sbbs sbbs_;
  int log_[2] = {-1, -1};
};

// Standard I/O: the caller's keys through the BBS's cooked pty reach the
// door unchanged (Ctrl-C does not stop it), SIGHUP with the pty still open
// ends it at once with status 3, its line reaches the BBS's log through the
// pipe, and the pty is left with the settings the BBS gave it.
TEST_F(SynchronetDoor, StandardIoAsXtrnStartsIt) {
  const std::string drop = sbbs_.node + "DOOR32.SYS";
  sbbs_.dir.Write("node1/DOOR32.SYS", Door32(false));
  PtyDoor door;
  ASSERT_TRUE(StartStandardIo(door, drop));
  ASSERT_TRUE(door.WaitFor(kMainMenu)) << door.screen.Dump();
  EXPECT_NE(door.screen.FindRow("(Scout, you have 45 minutes remaining)"), 0) << door.screen.Dump();
  door.Send("\x03");  // ^C is the pty's interrupt character
  door.Send("1");
  ASSERT_TRUE(door.WaitFor(kStateMenu)) << door.screen.Dump();
  const testing::LoadFreeTimer sinceSent([&] { return door.RunDelay(); });
  kill(door.pid(), SIGHUP);
  EXPECT_EQ(door.WaitExit(5), 3);
  EXPECT_LT(sinceSent.Seconds(), 2.0);  // well before the BBS's SIGTERM
  termios after{};
  ASSERT_TRUE(door.Modes(after));
  const termios before = SynchronetModes();
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_cc[VINTR], before.c_cc[VINTR]);
  EXPECT_EQ(Log(), "zvldoor: caller gone (ended by a signal), status 3; caller Scout; drop file " +
                       drop + "\n");
}

// Standard I/O with DOOR.SYS: the time Synchronet gives (line 18, seconds)
// runs out, the door says so, holds it and ends with status 4 by itself.
TEST_F(SynchronetDoor, StandardIoTimeRunsOut) {
  const std::string drop = sbbs_.node + "DOOR.SYS";
  sbbs_.dir.Write("node1/DOOR.SYS", DoorSys(5));
  PtyDoor door;
  ASSERT_TRUE(StartStandardIo(door, drop));
  ASSERT_TRUE(door.WaitFor(kMainMenu)) << door.screen.Dump();
  ASSERT_TRUE(door.WaitFor("Your time is up.", 10)) << door.screen.Dump();
  EXPECT_EQ(door.WaitExit(6), 4);
  EXPECT_EQ(Log(), "zvldoor: time limit reached, status 4; caller Scout; drop file " + drop + "\n");
}

// Socket mode: the door takes the socket DOOR32.SYS names and speaks telnet
// on it; the BBS sends no signal, so a hang-up reaches the door only as the
// socket closing, and it ends by itself with status 3.
TEST_F(SynchronetDoor, SocketModeAsXtrnStartsIt) {
  const std::string drop = sbbs_.node + "DOOR32.SYS";
  sbbs_.dir.Write("node1/DOOR32.SYS", Door32(true));
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  HostStandIn caller(pair[0]);
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  const pid_t pid = testing::SpawnPlain(CommandLine(drop), null, null, log_[1],
                                        {{pair[1], kSocketDup}}, sbbs_.Env(), sbbs_.startup);
  close(null);
  ASSERT_GT(pid, 0);
  CloseLogEnd();
  close(pair[1]);
  ASSERT_TRUE(caller.WaitFor(kMainMenu)) << caller.screen.Dump();
  // Telnet: IAC DO takes the 1 as its option; the next 1 is a key.
  caller.Send(
      "\xFF\xFD"
      "1");
  caller.Drain(0.3);
  EXPECT_EQ(caller.screen.FindRow(kStateMenu), 0) << caller.screen.Dump();
  caller.Send("1");
  ASSERT_TRUE(caller.WaitFor(kStateMenu)) << caller.screen.Dump();
  caller.HangUp();
  EXPECT_EQ(testing::WaitChildExit(pid, 3), 3) << "the door did not end by itself";
  EXPECT_EQ(Log(), "zvldoor: caller gone (connection closed), status 3; caller Scout; drop file " +
                       drop + "\n");
}

}  // namespace
}  // namespace zvl
