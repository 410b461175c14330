// The real program under a BBS that runs its doors socket style: the BBS
// listens on a loopback port, passes the port, and the door connects back
// and talks plain bytes over that connection.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/data/fixtures.h"
#include "tests/support/host_stand_in.h"
#include "tests/support/pty_door.h"
#include "tests/support/run_delay.h"
#include "tests/support/syslog_capture.h"
#include "tests/tools/zvldata_fixture.h"

namespace zvl {
namespace {

using testing::HostStandIn;
using testing::MonotonicNow;
using testing::PtyDoor;
using testing::SyslogCapture;
using testing::TempDir;
using testing::VtermScreen;

constexpr const char* kMainMenu = "Press Choice  (1 to 5)";

// What that BBS writes: comm type 2 with no handle, leading blanks.
std::string Door32(const TempDir& dir) {
  dir.Write("door32.sys",
            "2\r\n  -1\r\n115200\r\nTest BBS\r\n1\r\nScout Caller\r\nscoutcaller\r\n100\r\n"
            "  546\r\n1\r\n1\r\n");
  return dir.path() + "/door32.sys";
}

struct Step {
  std::string send;
  std::string waitFor;
};

// Either way of reaching the caller, as the visit below drives it.
struct CallerSide {
  std::function<void(std::string_view)> send;
  std::function<bool(std::string_view)> waitFor;
  std::function<void(double)> drain;
  VtermScreen* screen;
};

// Runs the steps and keeps every line the caller saw after each one.
std::vector<std::vector<std::string>> Visit(const CallerSide& caller,
                                            const std::vector<Step>& steps) {
  std::vector<std::vector<std::string>> seen;
  for (const Step& step : steps) {
    if (!step.send.empty()) caller.send(step.send);
    EXPECT_TRUE(caller.waitFor(step.waitFor)) << step.waitFor << "\n" << caller.screen->Dump();
    caller.drain(0.2);
    seen.push_back(caller.screen->AllLines());
  }
  return seen;
}

TEST(HostSocket, WholeVisitLooksAsOnAPseudoTerminal) {
  TempDir scratch, data;
  ASSERT_EQ(zvldata::testing::BuildFrom(scratch, zvldata::testing::kFixtureCsv, data.path()), 0);
  const std::string drop = Door32(scratch);
  const std::vector<Step> steps = {
      {"", kMainMenu},
      {"1", "Press Choice  (A to J)"},
      {"A", "Press Choice (1 to 3)"},
      {"2", "leave blank to exit"},
      {"tx\r", "(M)enu"},
      {"N", "Blue Den"},
      {"E", "Press Choice (1 to 3)"},
      {"3", "Press Choice  (A to J)"},
      {"J", kMainMenu},
      {"5", "Press (Y) or (N)"},
      {"Y", "Good-bye, "},
  };

  PtyDoor pty;
  ASSERT_TRUE(pty.Start({"--data", data.path(), drop}));
  const auto onPty = Visit(
      {[&](std::string_view b) { pty.Send(b); }, [&](std::string_view t) { return pty.WaitFor(t); },
       [&](double s) { pty.Drain(s); }, &pty.screen},
      steps);
  EXPECT_EQ(pty.WaitExit(6), 0);

  HostStandIn host;
  ASSERT_NE(host.port(), 0);
  PtyDoor door;  // its terminal is there, as that BBS gives one, but unread
  ASSERT_TRUE(door.Start({"--data", data.path(), "--connect", std::to_string(host.port()), drop}));
  ASSERT_TRUE(host.Accept());
  const auto onSocket = Visit({[&](std::string_view b) { host.Send(b); },
                               [&](std::string_view t) { return host.WaitFor(t); },
                               [&](double s) { host.Drain(s); }, &host.screen},
                              steps);
  EXPECT_EQ(door.WaitExit(6), 0);
  EXPECT_TRUE(host.WaitClosed(1));  // the door closed its own connection

  ASSERT_EQ(onSocket.size(), onPty.size());
  for (size_t i = 0; i < onPty.size(); ++i) {
    EXPECT_EQ(onSocket[i], onPty[i]) << "after step " << i << " (" << steps[i].send << ")";
  }
  EXPECT_EQ(door.output, "");  // nothing went to the terminal
}

// A visit over a plain connection: byte 255 both ways, then the BBS's
// hang-up ends the door with status 3.
void ByteFFVisit(const TempDir& scratch, const TempDir& data, HostStandIn& host,
                 const std::string& target) {
  data.Write("STATE.DAT", testing::StateBytes({"TX", "AUSTIN", "100", "101", "LONE\xFFSTAR"}));
  data.Write("STATE.SDX", testing::IndexBytes({1}));
  data.Write("HUB.DAT", testing::HubBytes({"100", "100", "LONE STAR"}));
  data.Write("HUB.HDX", testing::IndexBytes({1}));
  PtyDoor door;
  ASSERT_TRUE(door.Start({"--data", data.path(), "--connect", target, Door32(scratch)}));
  ASSERT_TRUE(host.Accept());
  ASSERT_TRUE(host.WaitFor(kMainMenu)) << host.screen.Dump();

  host.Send("1A2");
  ASSERT_TRUE(host.WaitFor("leave blank to exit")) << host.screen.Dump();
  ASSERT_TRUE(host.WaitFor("-----")) << host.screen.Dump();  // the field, drawn last
  host.Drain(0.2);
  const size_t before = host.output.size();
  host.Send("\xFF");
  // The echo, then a moment for any second copy.
  EXPECT_TRUE(host.WaitUntil([&] { return host.output.size() > before; }));
  host.Drain(0.2);
  EXPECT_EQ(host.output.substr(before), "\xFF");  // echoed once, as one byte
  const int row = host.screen.CursorRow();
  EXPECT_EQ(host.screen.Text(row, host.screen.CursorCol() - 1, 1), "\u00a0");
  const size_t typed = host.output.size();
  host.Send("\b");
  EXPECT_TRUE(host.WaitUntil([&] { return host.output.size() >= typed + 3; }));  // "\b \b"
  EXPECT_EQ(host.screen.Text(row, host.screen.CursorCol(), 1), " ");

  host.Send("tx\r");
  ASSERT_TRUE(host.WaitFor("(M)enu")) << host.screen.Dump();
  const int name = host.screen.FindRow("LONE\u00a0STAR");
  EXPECT_NE(name, 0) << host.screen.Dump();
  EXPECT_NE(host.output.find("LONE\xFFSTAR"), std::string::npos);
  EXPECT_EQ(host.output.find("\xFF\xFF"), std::string::npos);
  host.HangUp();
  EXPECT_EQ(door.WaitExit(2), 3);
}

// Byte 255 is a character on a plain connection, TCP or a Unix socket (as
// WWIV's SOCK_UNIX gives): the non-breaking space in a record's name
// arrives once, and a typed one is a key like any other.
TEST(HostSocket, ByteFFIsPlainBothWays) {
  for (const bool unixSocket : {false, true}) {
    SCOPED_TRACE(unixSocket ? "Unix socket" : "TCP");
    TempDir scratch, data;
    const std::string socketPath = scratch.path() + "/door.sock";
    auto host =
        unixSocket ? std::make_unique<HostStandIn>(socketPath) : std::make_unique<HostStandIn>();
    ASSERT_TRUE(host->listening());
    ByteFFVisit(scratch, data, *host,
                unixSocket ? socketPath : "127.0.0.1:" + std::to_string(host->port()));
  }
}

// The caller hanging up reaches the door either as the BBS closing the
// connection or as the BBS's signal: both end it at once with status 3.
TEST(HostSocket, HangUpOnEitherSideIsStatus3WithinOneSecond) {
  TempDir scratch, data;
  ASSERT_EQ(zvldata::testing::BuildFrom(scratch, zvldata::testing::kFixtureCsv, data.path()), 0);
  const std::string drop = Door32(scratch);
  for (const bool bySignal : {false, true}) {
    HostStandIn host;
    PtyDoor door;
    ASSERT_TRUE(
        door.Start({"--data", data.path(), "--connect", std::to_string(host.port()), drop}));
    ASSERT_TRUE(host.Accept());
    ASSERT_TRUE(host.WaitFor(kMainMenu)) << host.screen.Dump();
    const testing::LoadFreeTimer sinceHangUp([&] { return door.RunDelay(); });
    if (bySignal) {
      kill(door.pid(), SIGHUP);
    } else {
      host.HangUp();
    }
    EXPECT_EQ(door.WaitExit(2), 3) << bySignal;
    EXPECT_LT(sinceHangUp.Seconds(), 1.0) << bySignal;
    if (bySignal) {
      EXPECT_TRUE(host.WaitClosed(1));
    }
  }
}

// A port nobody listens on, or one that never answers: status 1, the
// reason in the system log, and nothing on the terminal that is the door's
// standard error. The unanswered one waits the real default of 5 seconds.
TEST(HostSocket, RefusedOrUnansweredPortIsStatus1ToldToTheSysopOnly) {
  const testing::UnansweredPort unanswered;
  ASSERT_NE(unanswered.port(), 0);
  struct Case {
    int port;
    std::string reason;
    double atLeast, below;  // seconds until the door ends
  };
  const Case cases[] = {
      {testing::RefusedPort(), "cannot connect: Connection refused", 0, 2},
      // The real default; a limit twice as long ends well past the bound.
      {unanswered.port(), "no answer within 5 seconds", 4.5, 7.5},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.port, 0);
    SyslogCapture log;
    TempDir scratch;
    PtyDoor door;
    const double start = MonotonicNow();
    const testing::LoadFreeTimer sinceStart([&] { return door.RunDelay(); });
    ASSERT_TRUE(door.Start({"--connect", std::to_string(c.port), Door32(scratch)}));
    EXPECT_EQ(door.WaitExit(12), 1) << c.reason;
    EXPECT_GE(MonotonicNow() - start, c.atLeast) << c.reason;
    EXPECT_LT(sinceStart.Seconds(), c.below) << c.reason;
    door.Drain(0.1);
    EXPECT_EQ(door.output, "");
    const std::string line = "zvldoor[" + std::to_string(door.pid()) +
                             "]: --connect 127.0.0.1:" + std::to_string(c.port) + ": " + c.reason;
    ASSERT_TRUE(log.WaitFor(line)) << log.Dump();
    EXPECT_EQ(log.lines.at(0).rfind("<11>", 0), 0u) << log.Dump();  // user facility, error
    log.Drain();
    EXPECT_EQ(log.lines.size(), 1u) << log.Dump();
  }
}

// A BBS that hands the caller's socket over (by --socket or as a DOOR32.SYS
// handle) and leaves it as standard error too: no diagnostic may land on
// the caller's screen, at start-up or later. The data folder is empty, so
// the door has something to tell.
TEST(HostSocket, HandedOverSocketAsStandardErrorGetsNoDiagnostic) {
  struct Case {
    const char* what;
    bool byHandle;        // DOOR32.SYS comm type 2 names it, not --socket
    std::string dataDir;  // under the empty data folder
    std::string minutes;  // DOOR32.SYS line 9
    int status;           // 1: the door ends at start-up; 3: at the menu, hung up
    std::string logged;   // part of the line the system log gets
  };
  const Case cases[] = {
      {"--socket", false, "", "546", 3, ": run zvldata check"},
      {"DOOR32.SYS handle", true, "", "546", 3, ": run zvldata check"},
      {"--socket, no data folder", false, "/none", "546", 1, ": cannot change to this directory"},
      {"--socket, bad drop file", false, "", "soon", 1, "line 9: time left \"soon\""},
  };
  for (const Case& c : cases) {
    SyslogCapture log;
    TempDir scratch, data;
    HostStandIn host;
    ASSERT_NE(host.port(), 0);
    // The BBS's end of the caller's connection, inherited by the door.
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(host.port()));
    ASSERT_EQ(connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_TRUE(host.Accept());
    const std::string fd = std::to_string(sock);
    const std::string drop = scratch.path() + "/door32.sys";
    scratch.Write("door32.sys", "2\r\n" + (c.byHandle ? fd : std::string("-1")) +
                                    "\r\n115200\r\nTest BBS\r\n1\r\nScout Caller\r\n"
                                    "scoutcaller\r\n100\r\n" +
                                    c.minutes + "\r\n1\r\n1\r\n");
    std::vector<std::string> args = {"--data", data.path() + c.dataDir};
    if (!c.byHandle) args.insert(args.end(), {"--socket", fd});
    args.push_back(drop);
    PtyDoor door;
    door.stderrFd = sock;
    ASSERT_TRUE(door.Start(args));
    close(sock);
    // The start-up warning comes before the menu is drawn.
    if (c.status == 3) {
      EXPECT_TRUE(host.WaitFor(kMainMenu)) << c.what << "\n" << host.screen.Dump();
    }
    host.Drain(0.1);
    EXPECT_EQ(host.output.find("zvldoor"), std::string::npos) << c.what << "\n" << host.output;
    host.HangUp();
    EXPECT_EQ(door.WaitExit(5), c.status) << c.what;
    EXPECT_TRUE(log.WaitFor(c.logged)) << c.what << "\n" << log.Dump();
  }
}

}  // namespace
}  // namespace zvl
