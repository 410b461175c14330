// The door's choice of what to talk over, row by row, through the real
// program wired as each BBS wires its native doors: what standard input,
// output and error are, which socket is left open in the door and under
// which number, what the drop file says, and what the sysop puts on the
// command line. Each row says where the caller must find the door and
// whether it speaks telnet there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <climits>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/drop_lines.h"
#include "tests/support/host_stand_in.h"
#include "tests/support/pty_door.h"
#include "tests/tools/zvldata_fixture.h"

namespace zvl {
namespace {

using testing::HostStandIn;
using testing::MonotonicNow;
using testing::PtyDoor;
using testing::TempDir;

constexpr const char* kMainMenu = "Press Choice  (1 to 5)";
constexpr const char* kStateMenu = "Press Choice  (A to J)";

// What the BBS makes the door's standard input and output.
enum class Std {
  Pty,   // a pseudo-terminal the BBS serves
  Null,  // the null device (standard error the BBS's log)
  Log,   // standard input the null device, standard output and error the BBS's log
};
// Where the caller is, as far as the door is concerned.
enum class Caller { Pty, Socket, Port, UnixPath };

struct Row {
  const char* host;
  Std std;
  bool stderrLog;  // on a pty: standard error stays the BBS's own (its log)
  bool shell;      // started through /bin/sh -c, as system() does
  int socketAs;    // a socket of the BBS left open in the door as this descriptor; -1: none
  const char* dropName;
  std::string drop;               // {fd} is socketAs
  std::vector<std::string> args;  // {drop} {data} {port} {unix} {fd}
  Caller caller;
  bool telnet;
};

std::string Fill(std::string s, const std::vector<std::pair<std::string, std::string>>& values) {
  for (const auto& [key, value] : values) {
    for (size_t at; (at = s.find(key)) != std::string::npos;) s.replace(at, key.size(), value);
  }
  return s;
}

std::string Door32(const std::string& commType, const std::string& handle, const std::string& bbs,
                   std::string_view eol) {
  return testing::JoinLines(
      {commType, handle, "38400", bbs, "1", "Scout Caller", "scout", "100", "45", "1", "1"}, eol);
}

// Magicka's door.sys: 52 lines, CR LF, seconds and minutes agreeing.
std::string DoorSys() {
  return testing::DoorSys52({{1, "COM1:"},
                             {10, "Scout Caller"},
                             {18, "2700"},
                             {19, "45"},
                             {20, "GR"},
                             {35, "Sam Sysop"},
                             {36, "scout"}},
                            "\r\n");
}

// The door started without a pty: standard input and output as `row` says,
// `socket` kept open as row.socketAs.
pid_t StartPlain(const Row& row, const std::vector<std::string>& args, const std::string& cwd,
                 int log, int socket) {
  const std::string binary = testing::DoorBinary();
  std::vector<std::string> argv;
  if (row.shell) {
    std::string line = binary;
    for (const std::string& a : args) line += " " + a;
    argv = {"/bin/sh", "-c", line};
  } else {
    argv = {binary};
    argv.insert(argv.end(), args.begin(), args.end());
  }
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  std::vector<std::pair<int, int>> inherit;
  if (socket >= 0) inherit = {{socket, row.socketAs}};
  const pid_t pid =
      testing::SpawnPlain(argv, null, row.std == Std::Log ? log : null, log, inherit, {}, cwd);
  close(null);
  return pid;
}

// Either side the caller can be on, as the checks below drive it.
struct Side {
  std::function<void(std::string_view)> send;
  std::function<bool(std::string_view, double)> waitFor;
  std::function<void(double)> drain;
  std::function<std::string()> output;
};

Side PtySide(PtyDoor& door) {
  return {[&door](std::string_view b) { door.Send(b); },
          [&door](std::string_view t, double s) { return door.WaitFor(t, s); },
          [&door](double s) { door.Drain(s); }, [&door] { return door.output; }};
}

Side SocketSide(HostStandIn& host) {
  return {[&host](std::string_view b) { host.Send(b); },
          [&host](std::string_view t, double s) { return host.WaitFor(t, s); },
          [&host](double s) { host.Drain(s); }, [&host] { return host.output; }};
}

void RunRow(const Row& row, const std::string& dataPath) {
  SCOPED_TRACE(row.host);
  TempDir bbsDir;
  char real[PATH_MAX];
  ASSERT_NE(realpath(bbsDir.path().c_str(), real), nullptr);
  const std::string bbs = real;
  const std::string fd = std::to_string(row.socketAs);
  bbsDir.Write(row.dropName, Fill(row.drop, {{"{fd}", fd}}));
  // The BBS's side of the socket it leaves open in the door.
  int pair[2] = {-1, -1};
  if (row.socketAs >= 0) {
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  }
  HostStandIn bbsSocket(pair[0]);
  std::unique_ptr<HostStandIn> listener;
  if (row.caller == Caller::Port) listener = std::make_unique<HostStandIn>();
  if (row.caller == Caller::UnixPath) {
    listener = std::make_unique<HostStandIn>(bbs + "/door.sock");
    ASSERT_TRUE(listener->listening());
  }
  const std::string port = listener ? std::to_string(listener->port()) : "";
  std::vector<std::string> args;
  for (const std::string& a : row.args) {
    args.push_back(Fill(a, {{"{drop}", bbs + "/" + row.dropName},
                            {"{data}", dataPath},
                            {"{port}", port},
                            {"{unix}", bbs + "/door.sock"}}));
  }
  const std::string logPath = bbs + "/bbs.log";
  const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  ASSERT_GE(log, 0);
  PtyDoor door;
  pid_t pid = -1;
  if (row.std == Std::Pty) {
    door.cwd = bbs;
    if (row.stderrLog) door.stderrFd = log;
    if (row.socketAs >= 0) door.inherit = {{pair[1], row.socketAs}};
    ASSERT_TRUE(door.Start(args));
  } else {
    pid = StartPlain(row, args, bbs, log, pair[1]);
    ASSERT_GT(pid, 0);
  }
  close(log);
  if (pair[1] >= 0) close(pair[1]);
  if (listener) {
    ASSERT_TRUE(listener->Accept());
  }
  Side side = row.caller == Caller::Pty      ? PtySide(door)
              : row.caller == Caller::Socket ? SocketSide(bbsSocket)
                                             : SocketSide(*listener);
  ASSERT_TRUE(side.waitFor(kMainMenu, 8)) << side.output();
  // IAC DO takes the next byte as its option: over telnet the 1 is eaten;
  // as plain bytes 255 and 253 are keys the menu ignores and the 1 opens
  // the State List menu.
  side.send(
      "\xFF\xFD"
      "1");
  if (row.telnet) {
    side.drain(0.3);
    EXPECT_EQ(side.output().find(kStateMenu), std::string::npos) << "not telnet";
    side.send("1");
  }
  EXPECT_TRUE(side.waitFor(kStateMenu, 5)) << side.output();
  // Not a byte went anywhere else.
  if (row.caller != Caller::Pty && row.std == Std::Pty) {
    door.Drain(0.05);
    EXPECT_EQ(door.output, "");
  }
  if (row.caller != Caller::Socket && row.socketAs >= 0) {
    bbsSocket.Drain(0.05);
    EXPECT_EQ(bbsSocket.output, "");
  }
  EXPECT_EQ(testing::ReadFileBytes(logPath), "");
  // The caller hangs up where they are.
  int status = -1;
  if (row.caller == Caller::Pty) {
    door.HangUp();
    status = door.WaitExit(3);
  } else {
    (row.caller == Caller::Socket ? bbsSocket : *listener).HangUp();
    status = row.std == Std::Pty ? door.WaitExit(3) : testing::WaitChildExit(pid, 3);
  }
  EXPECT_EQ(status, 3);
}

TEST(HostWiring, EachBbsWiringReachesTheCallerWhereItIs) {
  TempDir scratch, data;
  ASSERT_EQ(zvldata::testing::BuildFrom(scratch, zvldata::testing::kFixtureCsv, data.path()), 0);
  const std::string enigma = Door32("2", "  -1", "ENiGMA 0.0.14", "\r\n");
  const std::string wwiv = Door32("0", "{fd}", "WWIV 5.9.0", "\n");
  const std::string magicka = Door32("2", "{fd}", "Magicka 0.15", "\r\n");
  const std::vector<Row> rows = {
      {"ENiGMA\xC2\xBD io: stdio",
       Std::Pty,
       false,
       false,
       -1,
       "door32.sys",
       enigma,
       {"--data", "{data}", "{drop}"},
       Caller::Pty,
       false},
      {"ENiGMA\xC2\xBD io: socket (the pty stays unread)",
       Std::Pty,
       false,
       false,
       -1,
       "door32.sys",
       enigma,
       {"--connect", "{port}", "--data", "{data}", "{drop}"},
       Caller::Port,
       false},
      {"WWIV STDIO: comm type 0 beside the caller's open socket",
       Std::Pty,
       false,
       false,
       7,
       "door32.sys",
       wwiv,
       {"--data", "{data}", "{drop}"},
       Caller::Pty,
       false},
      {"WWIV none: --socket %H",
       Std::Log,
       false,
       true,
       7,
       "door32.sys",
       wwiv,
       {"--socket", "7", "--data", "{data}", "{drop}"},
       Caller::Socket,
       true},
      {"WWIV SOCK_PORT: --connect %Z",
       Std::Log,
       false,
       true,
       7,
       "door32.sys",
       wwiv,
       {"--connect", "{port}", "--data", "{data}", "{drop}"},
       Caller::Port,
       false},
      {"WWIV SOCK_UNIX: --connect %Z",
       Std::Log,
       false,
       true,
       7,
       "door32.sys",
       wwiv,
       {"--connect", "{unix}", "--data", "{data}", "{drop}"},
       Caller::UnixPath,
       false},
      {"Envy: comm type 0 beside its own open socket, standard error its log",
       Std::Pty,
       true,
       false,
       5,
       "door32.sys",
       Door32("0", "{fd}", "Envy 1.0", "\r\n"),
       {"--data", "{data}", "{drop}"},
       Caller::Pty,
       false},
      {"Magicka stdio = true with --stdio",
       Std::Pty,
       false,
       false,
       4,
       "door32.sys",
       magicka,
       {"--stdio", "--data", "{data}", "{drop}"},
       Caller::Pty,
       false},
      // Without --stdio the door follows DOOR32.SYS onto the socket that
      // Magicka goes on reading itself: the fault --stdio is there for.
      {"Magicka stdio = true without --stdio",
       Std::Pty,
       false,
       false,
       4,
       "door32.sys",
       magicka,
       {"--data", "{data}", "{drop}"},
       Caller::Socket,
       true},
      {"Magicka stdio = false: system() with the socket open",
       Std::Log,
       false,
       true,
       4,
       "door32.sys",
       magicka,
       {"--data", "{data}", "{drop}"},
       Caller::Socket,
       true},
      {"Synchronet standard I/O: comm type 0, socket -1",
       Std::Pty,
       false,
       false,
       -1,
       "DOOR32.SYS",
       Door32("0", "-1", "Synchronet BBS for Linux  Version 3.20", "\n"),
       {"--data", "{data}", "{drop}"},
       Caller::Pty,
       false},
      {"Synchronet socket: comm type 2 and the socket's copy",
       Std::Null,
       false,
       false,
       9,
       "DOOR32.SYS",
       Door32("2", "{fd}", "Synchronet BBS for Linux  Version 3.20", "\n"),
       {"--data", "{data}", "{drop}"},
       Caller::Socket,
       true},
      {"Synchronet socket with --socket %h",
       Std::Null,
       false,
       false,
       9,
       "DOOR32.SYS",
       Door32("2", "{fd}", "Synchronet BBS for Linux  Version 3.20", "\n"),
       {"--socket", "9", "--data", "{data}", "{drop}"},
       Caller::Socket,
       true},
      {"DOOR.SYS names no connection: standard input/output beside an open socket",
       Std::Pty,
       false,
       false,
       4,
       "door.sys",
       DoorSys(),
       {"--data", "{data}", "{drop}"},
       Caller::Pty,
       false},
  };
  // Each row waits out the door's three-second title: side by side they
  // take as long as one.
  std::vector<std::thread> running;
  for (const Row& row : rows) running.emplace_back([&row, &data] { RunRow(row, data.path()); });
  for (std::thread& t : running) t.join();
}

}  // namespace
}  // namespace zvl
