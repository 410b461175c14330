// The real program wired as WWIV 5.9 runs a native door, style by style:
// lower-case drop files and seconds in DOOR32.SYS; in its socket styles
// standard input on /dev/null and standard output and error both the BBS's
// own log; a Unix socket to connect back to.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/drop_lines.h"
#include "tests/support/host_stand_in.h"
#include "tests/support/pty_door.h"
#include "tests/support/syslog_capture.h"
#include "tests/tools/zvldata_fixture.h"

namespace zvl {
namespace {

using testing::HostStandIn;
using testing::MonotonicNow;
using testing::PtyDoor;
using testing::SyslogCapture;
using testing::TempDir;

constexpr const char* kMainMenu = "Press Choice  (1 to 5)";
// The descriptor the door inherits the caller's socket as.
constexpr int kSocketFd = 7;

// WWIV's door32.sys: LF, comm type 0 even for socket doors, the caller's
// socket in line 2, seconds in line 9.
std::string Door32(std::string_view bbs, std::string_view alias, std::string_view left) {
  return "0\n" + std::to_string(kSocketFd) + "\n38400\n" + std::string(bbs) +
         "\n1\nScout Caller\n" + std::string(alias) + "\n100\n" + std::string(left) + "\n1\n1\n";
}

// WWIV's door.sys: LF, 52 lines, seconds (18) and minutes (19) agreeing,
// the real name in line 13, the sysop in 35.
std::string DoorSys() {
  return testing::DoorSys52({{1, "COM0:"},
                             {10, "Scout Caller"},
                             {13, "Scout Caller"},
                             {18, "1680"},
                             {19, "27"},
                             {20, "GR"},
                             {35, "Sam Sysop"},
                             {36, "SCOUT"}},
                            "\n");
}

enum class Wiring {
  Pty,          // STDIO: the caller on a pseudo-terminal, all three descriptors
  Socket,       // none: the caller's socket inherited, stdin /dev/null, stdout and stderr a log
  ConnectBack,  // SOCK_UNIX: as Socket, but the door connects to e/1/scratch/wwivexec.sock
};

// The door started as the BBS does for the socket styles, in `cwd`: standard
// input on /dev/null, the socket (if any) as descriptor 7.
pid_t StartPlain(const std::vector<std::string>& args, const std::string& cwd, int stdoutErr,
                 int stderrFd, int socketFd) {
  std::vector<std::string> argv{testing::DoorBinary()};
  argv.insert(argv.end(), args.begin(), args.end());
  const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
  std::vector<std::pair<int, int>> inherit;
  if (socketFd >= 0) inherit = {{socketFd, kSocketFd}};
  const pid_t pid = testing::SpawnPlain(argv, null, stdoutErr, stderrFd, inherit, {}, cwd);
  close(null);
  return pid;
}

struct Case {
  const char* what;
  Wiring wiring;
  std::string dropName;  // written into the BBS directory
  std::string dropBytes;
  std::vector<std::string> args;  // {bbs}: the BBS directory, {data}: the data directory
  std::string screen;             // what the caller sees before hanging up; "": nothing
  int status;
  std::string logLine;  // in the system log ({bbs} replaced)
  // The shared stdout/stderr file's whole contents, socket styles only.
  std::string bbsLog;
  bool stderrIsSocket = false;  // standard error is the caller's socket instead
};

std::string Fill(std::string s, const std::string& bbs, const std::string& data) {
  for (const auto& [key, value] : {std::pair{std::string("{bbs}"), bbs}, {"{data}", data}}) {
    for (size_t at; (at = s.find(key)) != std::string::npos;) s.replace(at, key.size(), value);
  }
  return s;
}

TEST(Wwiv, EachStyleAsTheBbsRunsIt) {
  TempDir scratch, data;
  ASSERT_EQ(zvldata::testing::BuildFrom(scratch, zvldata::testing::kFixtureCsv, data.path()), 0);
  const std::string wwiv = Door32("WWIV 5.9.0", "SCOUT", "1680");
  const std::string gone = "caller gone (connection closed), status 3; caller SCOUT; drop file ";
  // The pty's hang-up reaches the door as SIGHUP first.
  const std::string hungUp = "caller gone (ended by a signal), status 3; caller SCOUT; drop file ";
  const std::string hint =
      "standard input is /dev/null: no caller there; {bbs}/door32.sys line 2 names socket 7, so "
      "pass --socket 7 (on WWIV: --socket %H)";
  const std::vector<Case> cases = {
      {"a lower-case drop file named in upper case",
       Wiring::Pty,
       "door32.sys",
       Door32("Other BBS 1.0", "SCOUT", "45"),
       {"--data", "{data}", "{bbs}/DOOR32.SYS"},
       "(Scout, you have 45 minutes remaining)",
       3,
       hungUp + "{bbs}/door32.sys",
       ""},
      {"seconds in DOOR32.SYS from a WWIV BBS",
       Wiring::Pty,
       "door32.sys",
       wwiv,
       {"--data", "{data}", "{bbs}/door32.sys"},
       "(Scout, you have 28 minutes remaining)",
       3,
       hungUp + "{bbs}/door32.sys",
       ""},
      {"WWIV's door.sys, as the guide passes it",
       Wiring::Pty,
       "door.sys",
       DoorSys(),
       {"--data", "{data}", "{bbs}/door.sys"},
       "(Scout, you have 28 minutes remaining)",
       3,
       hungUp + "{bbs}/door.sys",
       ""},
      {"--connect to a Unix socket path relative to the BBS directory",
       Wiring::ConnectBack,
       "door32.sys",
       wwiv,
       {"--connect", "e/1/scratch/wwivexec.sock", "--data", "{data}", "{bbs}/door32.sys"},
       "(Scout, you have 28 minutes remaining)",
       3,
       gone + "{bbs}/door32.sys",
       "zvldoor: " + gone + "{bbs}/door32.sys\n"},
      {"--socket with standard output and error one file",
       Wiring::Socket,
       "door32.sys",
       wwiv,
       {"--socket", "7", "--data", "{data}", "{bbs}/door32.sys"},
       kMainMenu,
       3,
       gone + "{bbs}/door32.sys",
       "zvldoor: " + gone + "{bbs}/door32.sys\n"},
      {"a socket-style chain without --socket",
       Wiring::Socket,
       "door32.sys",
       wwiv,
       {"--data", "{data}", "{bbs}/door32.sys"},
       "",
       1,
       hint,
       "zvldoor: " + hint + "\n"},
      {"a socket-style chain without --socket naming a missing drop file",
       Wiring::Socket,
       "door32.sys",
       wwiv,
       {"--data", "{data}", "{bbs}/door.sys"},
       "",
       1,
       "{bbs}/door.sys: cannot read: No such file or directory",
       "zvldoor: {bbs}/door.sys: cannot read: No such file or directory\n"},
      {"a socket-style chain with a bad command line",
       Wiring::Socket,
       "door32.sys",
       wwiv,
       {"--sokcet", "7", "{bbs}/door32.sys"},
       "",
       1,
       "unknown option --sokcet",
       "zvldoor: unknown option --sokcet\nTry 'zvldoor --help'.\n"},
      {"a connect-back that fails, told in the BBS's log",
       Wiring::Socket,
       "door32.sys",
       wwiv,
       {"--connect", "{bbs}/gone.sock", "{bbs}/door32.sys"},
       "",
       1,
       "--connect {bbs}/gone.sock: cannot connect: No such file or directory",
       "zvldoor: --connect {bbs}/gone.sock: cannot connect: No such file or directory\n"},
      {"standard error is the caller's socket",
       Wiring::Socket,
       "door32.sys",
       wwiv,
       {"--socket", "7", "--data", "{bbs}/missing", "{bbs}/door32.sys"},
       "",
       1,
       "{bbs}/missing: cannot change to this directory: No such file or directory",
       "",
       /*stderrIsSocket=*/true},
      {"a relative drop-file path and a name with bytes outside printable ASCII",
       Wiring::Pty,
       "door32.sys",
       Door32("WWIV 5.9.0", "SC\x94UT\x07", "1680"),
       {"--data", "{data}", "door32.sys"},
       kMainMenu,
       3,
       "caller gone (ended by a signal), status 3; caller SC\\x94UT\\x07; drop file "
       "{bbs}/door32.sys",
       "",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir bbsDir;
    char real[PATH_MAX];
    ASSERT_NE(realpath(bbsDir.path().c_str(), real), nullptr);
    const std::string bbs = real;
    bbsDir.Write(c.dropName, c.dropBytes);
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(Fill(a, bbs, data.path()));
    const std::string logLine = Fill(c.logLine, bbs, data.path());
    SyslogCapture log;
    int status = -1;
    if (c.wiring == Wiring::Pty) {
      PtyDoor door;
      door.cwd = bbs;
      ASSERT_TRUE(door.Start(args));
      ASSERT_TRUE(door.WaitFor(c.screen)) << door.screen.Dump();
      EXPECT_TRUE(door.WaitFor(kMainMenu)) << door.screen.Dump();
      door.HangUp();
      status = door.WaitExit(3);
    } else {
      const std::string bbsLogPath = bbs + "/wwiv.log";
      const int bbsLog = open(bbsLogPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
      ASSERT_GE(bbsLog, 0);
      int pair[2] = {-1, -1};
      std::unique_ptr<HostStandIn> caller;
      if (c.wiring == Wiring::Socket) {
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        caller = std::make_unique<HostStandIn>(pair[0]);
      } else {
        ASSERT_EQ(mkdir((bbs + "/e").c_str(), 0700), 0);
        ASSERT_EQ(mkdir((bbs + "/e/1").c_str(), 0700), 0);
        ASSERT_EQ(mkdir((bbs + "/e/1/scratch").c_str(), 0700), 0);
        caller = std::make_unique<HostStandIn>(bbs + "/e/1/scratch/wwivexec.sock");
        ASSERT_TRUE(caller->listening());
      }
      const pid_t pid = StartPlain(args, bbs, bbsLog, c.stderrIsSocket ? pair[1] : bbsLog, pair[1]);
      ASSERT_GT(pid, 0);
      close(bbsLog);
      if (pair[1] >= 0) close(pair[1]);
      if (c.wiring == Wiring::ConnectBack) {
        ASSERT_TRUE(caller->Accept());
      }
      if (!c.screen.empty()) {
        ASSERT_TRUE(caller->WaitFor(c.screen)) << caller->screen.Dump();
        EXPECT_TRUE(caller->WaitFor(kMainMenu)) << caller->screen.Dump();
        caller->HangUp();
      }
      status = testing::WaitChildExit(pid, 3);
      if (c.screen.empty()) {
        caller->Drain(0.1);
        EXPECT_EQ(caller->output, "");  // not a byte for the caller
      }
      EXPECT_EQ(testing::ReadFileBytes(bbsLogPath), Fill(c.bbsLog, bbs, data.path()));
    }
    EXPECT_EQ(status, c.status);
    // A pty hang-up reaches the door as SIGHUP or as the end of input,
    // whichever comes first; both are the same end.
    const size_t reason = logLine.find("caller gone (");
    const std::string wanted = c.wiring == Wiring::Pty && reason != std::string::npos
                                   ? logLine.substr(logLine.find("), status 3"))
                                   : "]: " + logLine;
    EXPECT_TRUE(log.WaitFor(wanted)) << log.Dump();
  }
}

}  // namespace
}  // namespace zvl
