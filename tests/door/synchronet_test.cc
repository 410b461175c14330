// The real program started as Synchronet's xtrn.cpp starts a native Linux
// door, in the two modes a sysop can give this door:
// - "Standard" I/O (Intercept I/O): forkpty with glibc's tty defaults
//   (TTYDEF_*: ISTRIP, XTABS, CS7 with PARENB, echo and canonical input,
//   ^C to interrupt) and the caller's window size; standard error a pipe the
//   BBS copies into its log; on a hang-up SIGHUP, then SIGTERM five seconds
//   later, then SIGKILL, with the pty still open;
// - socket: a plain fork, standard input, output and error the null device,
//   then standard error that same pipe. Every connection runs through a
//   loopback TCP pair (main.cpp), and the door is handed the accepted end,
//   client_socket_dup, named by DOOR32.SYS (comm type 2) and %h. While the
//   door runs the BBS keeps reading the caller: it strips telnet commands,
//   undoubles 255 and passes the rest to the door, and it escapes 255 in what
//   the door sends; it signals nothing.
// Both add SBBSNODE, SBBSNNUM, SBBSCTRL, SBBSDATA, SBBSEXEC, DSZLOG and the
// date variables to the environment, set TERM, change to the door's start-up
// directory and split the command line at blanks (no shell). Drop files are
// upper case with LF line ends in the node directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/ttydefaults.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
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

// The caller's password on DOOR.SYS line 14, which the door must leave alone.
constexpr const char* kPassword = "Hunter2-Secret";

// DOOR.SYS as xtrndat() writes it: LF only, line 14 the caller's password in
// the clear, line 18 the seconds left (at most 32767), line 19 the minutes;
// the 31 lines of the original type and then 21 blank ones, so lines 35 and
// 36 (sysop, alias) are empty.
std::string DoorSys(int seconds) {
  std::map<int, std::string> lines = {{1, "COM0:"},
                                      {2, "38400"},
                                      {3, "8"},
                                      {4, "1"},
                                      {10, "Scout"},
                                      {14, kPassword},
                                      {18, std::to_string(std::min(seconds, 32767))},
                                      {19, std::to_string(seconds / 60)},
                                      {20, "GR"},
                                      {21, "24"}};
  for (int line = 32; line <= 52; ++line) lines[line] = "";
  return testing::DoorSys52(lines, "\n");
}

// The terminal settings xtrn.cpp gives a standard I/O door that is not
// marked binary: glibc's tty defaults.
termios SynchronetModes() {
  termios t{};
  cfsetispeed(&t, TTYDEF_SPEED);
  cfsetospeed(&t, TTYDEF_SPEED);
  t.c_iflag = TTYDEF_IFLAG;
  t.c_oflag = TTYDEF_OFLAG;
  t.c_lflag = TTYDEF_LFLAG;
  t.c_cflag = TTYDEF_CFLAG;
  for (cc_t& c : t.c_cc) c = _POSIX_VDISABLE;
  t.c_cc[VEOF] = CEOF;
  t.c_cc[VERASE] = CERASE;
  t.c_cc[VKILL] = CKILL;
  t.c_cc[VREPRINT] = CREPRINT;
  t.c_cc[VINTR] = CINTR;
  t.c_cc[VQUIT] = CQUIT;
  t.c_cc[VSUSP] = CSUSP;
  t.c_cc[VSTART] = CSTART;
  t.c_cc[VSTOP] = CSTOP;
  t.c_cc[VLNEXT] = CLNEXT;
  t.c_cc[VDISCARD] = CDISCARD;
  t.c_cc[VMIN] = CMIN;
  t.c_cc[VTIME] = CTIME;
  t.c_cc[VWERASE] = CWERASE;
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
  // A letter above 127 (CP437 e acute) arrives whole: the door clears the
  // ISTRIP the defaults set.
  door.Send("A2");
  ASSERT_TRUE(door.WaitFor("leave blank to exit, and Press (ENTER)")) << door.screen.Dump();
  door.Send("t\x82");
  EXPECT_TRUE(door.WaitUntil([&] { return door.output.find("t\x82") != std::string::npos; }))
      << door.screen.Dump();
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
  EXPECT_EQ(door.output.find(kPassword), std::string::npos);
}

// Synchronet between a telnet caller and a socket door: the loopback TCP
// pair whose accepted end the door is handed, and the BBS's pass-through,
// which reads the caller all the while, takes out telnet commands, undoubles
// 255, and escapes 255 in what the door sends.
class Passthru {
 public:
  Passthru() {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof at;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&at), len) != 0 ||
        listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&at), &len) != 0) {
      ADD_FAILURE() << "no loopback listener";
      return;
    }
    bbs_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(bbs_, reinterpret_cast<sockaddr*>(&at), len) != 0) ADD_FAILURE() << "connect";
    door_ = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    close(listener);
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) ADD_FAILURE() << "pair";
    caller_ = pair[0];
    node_ = pair[1];
    relay_ = std::thread([this] { Run(); });
  }
  ~Passthru() {
    stop_ = true;
    relay_.join();
    for (const int fd : {bbs_, door_, node_}) {
      if (fd >= 0) close(fd);
    }
  }
  Passthru(const Passthru&) = delete;
  Passthru& operator=(const Passthru&) = delete;

  // client_socket_dup, to hand to the door; closed here once it has it.
  int door() const { return door_; }
  void DoorHasIt() {
    close(door_);
    door_ = -1;
  }
  // The caller's telnet end, taken over by whoever plays the caller.
  int TakeCaller() { return std::exchange(caller_, -1); }

 private:
  static bool SendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }
  // The caller's bytes less telnet: IAC IAC is a 255, the rest of IAC's
  // commands (options, subnegotiations) are the BBS's own.
  std::string FromCaller(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
      const auto b = static_cast<unsigned char>(c);
      switch (state_) {
        case State::Data:
          if (b == 255) {
            state_ = State::Iac;
          } else {
            out += c;
          }
          break;
        case State::Iac:
          if (b == 255) {
            out += c;
            state_ = State::Data;
          } else if (b == 250) {
            state_ = State::Sb;
          } else {
            state_ = b >= 251 ? State::Option : State::Data;
          }
          break;
        case State::Option:
          state_ = State::Data;
          break;
        case State::Sb:
          if (b == 255) state_ = State::SbIac;
          break;
        case State::SbIac:
          state_ = b == 240 ? State::Data : State::Sb;
          break;
      }
    }
    return out;
  }
  void Run() {
    char buf[4096];
    while (!stop_) {
      pollfd p[2] = {{node_, POLLIN, 0}, {bbs_, POLLIN, 0}};
      if (poll(p, 2, 20) <= 0) continue;
      if (p[0].revents != 0) {
        const ssize_t n = read(node_, buf, sizeof buf);
        if (n <= 0) {
          // The caller hung up: the node lets go of the door's connection.
          shutdown(bbs_, SHUT_RDWR);
          return;
        }
        if (!SendAll(bbs_, FromCaller(std::string_view(buf, static_cast<size_t>(n))))) return;
      }
      if (p[1].revents != 0) {
        const ssize_t n = read(bbs_, buf, sizeof buf);
        if (n <= 0) return;
        std::string out;
        for (const char c : std::string_view(buf, static_cast<size_t>(n))) {
          out += c;
          if (static_cast<unsigned char>(c) == 255) out += c;
        }
        if (!SendAll(node_, out)) return;
      }
    }
  }

  enum class State { Data, Iac, Option, Sb, SbIac };
  State state_ = State::Data;
  int bbs_ = -1, door_ = -1, caller_ = -1, node_ = -1;
  std::atomic<bool> stop_{false};
  std::thread relay_;
};

// Socket mode: the door is handed the loopback end DOOR32.SYS names and
// runs with --raw, since the BBS does the telnet. The caller's client
// chatters; its 255 reaches the door single and comes back escaped once; at
// a hang-up the BBS closes the door's connection and the door ends by
// itself with status 3.
TEST_F(SynchronetDoor, SocketModeAsTheSourceRunsIt) {
  const std::string drop = sbbs_.node + "DOOR32.SYS";
  sbbs_.dir.Write("node1/DOOR32.SYS", Door32(true));
  Passthru bbs;
  HostStandIn caller(bbs.TakeCaller());
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  std::vector<std::string> line = CommandLine(drop);
  line.insert(line.begin() + 1, "--raw");
  const pid_t pid = testing::SpawnPlain(line, null, null, log_[1], {{bbs.door(), kSocketDup}},
                                        sbbs_.Env(), sbbs_.startup);
  close(null);
  ASSERT_GT(pid, 0);
  CloseLogEnd();
  bbs.DoorHasIt();
  ASSERT_TRUE(caller.WaitFor(kMainMenu)) << caller.screen.Dump();
  caller.Send(
      "\xFF\xFD\x01"
      "1");
  ASSERT_TRUE(caller.WaitFor(kStateMenu)) << caller.screen.Dump();
  caller.Send("A2");
  ASSERT_TRUE(caller.WaitFor("leave blank to exit, and Press (ENTER)")) << caller.screen.Dump();
  caller.output.clear();
  caller.Send(
      "t\xFF\xFF"
      "x");
  EXPECT_TRUE(caller.WaitUntil([&] { return caller.output.find("x") != std::string::npos; }))
      << caller.screen.Dump();
  EXPECT_NE(caller.output.find("t\xFF\xFFx"), std::string::npos) << caller.output;
  caller.HangUp();
  EXPECT_EQ(testing::WaitChildExit(pid, 5), 3) << "the door did not end by itself";
  EXPECT_EQ(Log(), "zvldoor: caller gone (connection closed), status 3; caller Scout; drop file " +
                       drop + "\n");
}

}  // namespace
}  // namespace zvl
