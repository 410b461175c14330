// The real program, wired as BBSes wire it: where each start-up and
// run-time line lands, and where it must not.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/host_stand_in.h"
#include "tests/support/pty_door.h"
#include "tests/support/syslog_capture.h"
#include "tests/support/temp_dir.h"

namespace zvl {
namespace {

using testing::SyslogCapture;
using testing::TempDir;

std::string Slurp(int fd) {
  std::string s;
  fcntl(fd, F_SETFL, O_NONBLOCK);
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<size_t>(n));
  return s;
}

// Runs the door with 0, 1 and 2 as given (-1: closed) and returns its pid;
// `status` gets its exit status.
pid_t RunDoorWired(const std::vector<std::string>& args, int in, int out, int err, int& status) {
  const std::string binary = testing::DoorBinary();
  std::vector<char*> argv{const_cast<char*>(binary.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int fds[] = {in, out, err};
    for (int n = 0; n < 3; ++n) {
      if (fds[n] < 0) {
        close(n);
      } else {
        dup2(fds[n], n);
      }
    }
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  return pid;
}

struct Wires {
  int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  int bbsLog[2] = {-1, -1};  // the BBS's log: the door's output and error both
  int caller[2] = {-1, -1};  // [1] is the caller's socket, handed to the door
  Wires() {
    EXPECT_EQ(pipe2(bbsLog, O_CLOEXEC), 0);
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, caller), 0);
    fcntl(caller[1], F_SETFD, 0);  // the door inherits it, as from a BBS
  }
  ~Wires() {
    for (const int fd : {null, bbsLog[0], bbsLog[1], caller[0], caller[1]}) close(fd);
  }
};

// A door whose standard error was closed: the test log's socket is the
// first thing it opens, so it takes number 2, as syslog's own socket or
// the caller's connection would. Nothing may be written to it but log lines.
TEST(DiagnosticsWiring, AClosedStandardErrorGetsNothingOnceNumber2IsTaken) {
  const struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"--local", "--data", "/nonexistent/zvl"},
       "/nonexistent/zvl: cannot change to this directory"},
      {{"--local", "--minutes", "0"}, "--minutes needs a whole number"},
  };
  for (const auto& c : cases) {
    SyslogCapture log;
    Wires w;
    int status = -1;
    RunDoorWired(c.args, w.null, w.bbsLog[1], -1, status);
    const std::string what = ::testing::PrintToString(c.args);
    EXPECT_EQ(status, 1) << what;
    EXPECT_TRUE(log.WaitFor(c.line)) << what << "\n" << log.Dump();
    log.Drain(0.1);
    for (const std::string& line : log.lines) {
      EXPECT_EQ(line.rfind('<', 0), 0u) << what << ": not a log line: " << line;
    }
    EXPECT_EQ(Slurp(w.bbsLog[0]), "") << what;
  }
}

// Standard output and error are the BBS's log and the caller is elsewhere
// (a socket handed over, or one the door connects to): every start-up
// fault reaches that log as well as the system log.
TEST(DiagnosticsWiring, WithTheCallerOnASocketFaultsReachTheBbsLog) {
  TempDir dir, node;
  dir.Write("door32.sys", "2\n-1\n38400\nBBS\n1\nJane Doe\nJdoe\n50\nplenty\n1\n1\n");
  node.Write("door32.sys", "2\n-1\n38400\nBBS\n1\nJane Doe\nJdoe\n50\n45\n1\n1\n");
  const std::string badDrop =
      dir.path() + "/door32.sys line 9: time left \"plenty\" is not a number";
  const std::string port = std::to_string(testing::RefusedPort());
  Wires w;
  const std::string fd = std::to_string(w.caller[1]);
  const struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"--socket", fd, dir.path() + "/door32.sys"}, badDrop},
      {{"--connect", port, dir.path() + "/door32.sys"}, badDrop},
      {{"--connect", port, node.path()},
       "--connect 127.0.0.1:" + port + ": cannot connect: Connection refused"},
      {{"--socket", fd, "--data", dir.path() + "/none", node.path()},
       dir.path() + "/none: cannot change to this directory: No such file or directory"},
  };
  for (const auto& c : cases) {
    SyslogCapture log;
    int status = -1;
    RunDoorWired(c.args, w.null, w.bbsLog[1], w.bbsLog[1], status);
    const std::string what = ::testing::PrintToString(c.args);
    EXPECT_EQ(status, 1) << what;
    EXPECT_EQ(Slurp(w.bbsLog[0]), "zvldoor: " + c.line + "\n") << what;
    EXPECT_TRUE(log.WaitFor(c.line)) << what << "\n" << log.Dump();
    EXPECT_EQ(Slurp(w.caller[0]), "") << what;
  }
}

// The caller's socket is also standard error: no fault is written there,
// not even one in the command line, and "-h" given as a value is not a
// request for help that would let one through.
TEST(DiagnosticsWiring, TheCallersSocketAsStandardErrorGetsNoFault) {
  TempDir dir;
  dir.Write("door32.sys", "2\n-1\n38400\nBBS\n1\nJane Doe\nJdoe\n50\nplenty\n1\n1\n");
  const std::string drop = dir.path() + "/door32.sys";
  Wires w;
  const std::string fd = std::to_string(w.caller[1]);
  const struct {
    int in;
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {w.caller[1], {"--sysop", "-h", drop}, "time left \"plenty\""},
      {w.null, {"--sysop", "-h", "--socket", fd, drop}, "time left \"plenty\""},
      {w.null, {"--socket", fd, "--frobnicate", drop}, "unknown option --frobnicate"},
      {w.null, {"--socket", fd, "--name", "-h", drop}, "--name is for --local runs only"},
  };
  for (const auto& c : cases) {
    SyslogCapture log;
    int status = -1;
    RunDoorWired(c.args, c.in, w.bbsLog[1], w.caller[1], status);
    const std::string what = ::testing::PrintToString(c.args);
    EXPECT_EQ(status, 1) << what;
    EXPECT_EQ(Slurp(w.caller[0]), "") << what;
    EXPECT_EQ(Slurp(w.bbsLog[0]), "") << what;  // no usage text either
    EXPECT_TRUE(log.WaitFor(c.line)) << what << "\n" << log.Dump();
  }
}

// The sysop's own run on a terminal: the visit's lines (here: no data
// files) go to the system log, never onto the screen the sysop browses.
TEST(DiagnosticsWiring, ALocalRunKeepsRunTimeLinesOffItsScreen) {
  SyslogCapture log;
  TempDir data;
  testing::PtyDoor door;
  ASSERT_TRUE(door.Start({"--local", "--data", data.path()}));
  ASSERT_TRUE(door.WaitFor("Press Choice")) << door.screen.Dump();
  EXPECT_TRUE(log.WaitFor("no STATE.DAT or HUB.DAT in " + data.path())) << log.Dump();
  door.Drain(0.2);
  EXPECT_EQ(door.output.find("zvldoor"), std::string::npos) << door.screen.Dump();
  door.HangUp();
  EXPECT_EQ(door.WaitExit(5), 3);
}

}  // namespace
}  // namespace zvl
