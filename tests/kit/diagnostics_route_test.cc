#include "kit/diagnostics_route.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace zvl {
namespace {

// One way a BBS (or a sysop) wires the door's standard descriptors, and
// the answer at each stage: command line, options, session, visit ('1'
// standard error too, '0' the system log only, '-' not asked).
struct Row {
  std::string wiring;
  int in, out, err;  // what becomes 0, 1 and 2; -1: closed
  std::vector<std::string> args;
  int talkOver;  // the session's descriptor; -1: standard input and output
  std::string answers;
};

// Asks every stage in a child whose 0, 1 and 2 are as the row says, so
// that the answers come from real descriptors.
std::string Answers(const Row& row) {
  int result[2];
  if (pipe2(result, O_CLOEXEC) != 0) return "pipe failed";
  const pid_t pid = fork();
  if (pid == 0) {
    const int fds[] = {row.in, row.out, row.err};
    for (int n = 0; n < 3; ++n) {
      if (fds[n] < 0) {
        close(n);
      } else {
        dup2(fds[n], n);
      }
    }
    const std::vector<std::string_view> args(row.args.begin(), row.args.end());
    const StartFacts start = StartFacts::Now(args);
    std::string got(1, RouteAt(start).toStderr ? '1' : '0');
    LaunchOptions options;
    std::string err;
    if (ParseCommandLine(args, options, err)) {
      Session session;
      if (row.talkOver >= 0) session.inFd = session.outFd = row.talkOver;
      got += RouteAt(start, options).toStderr ? '1' : '0';
      got += RouteAt(start, options, session).toStderr ? '1' : '0';
      got += RouteWhileRunning(start, options, session).toStderr ? '1' : '0';
    } else {
      got += "---";
    }
    (void)!write(result[1], got.data(), got.size());
    _exit(0);
  }
  close(result[1]);
  char buf[16];
  const ssize_t n = read(result[0], buf, sizeof buf);
  close(result[0]);
  waitpid(pid, nullptr, 0);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "no answer";
}

TEST(DiagnosticsRoute, EachStageOfEachWiring) {
  int master = -1, pty = -1;
  ASSERT_EQ(openpty(&master, &pty, nullptr, nullptr, nullptr), 0);
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  int bbsLog[2], shell[2], handed[2], back[2];
  ASSERT_EQ(pipe2(bbsLog, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(shell, O_CLOEXEC), 0);
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, handed), 0);
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, back), 0);
  const int log = bbsLog[1];
  const int sock = handed[0];
  const std::string fd = std::to_string(sock);
  const std::string drop = "/bbs/node1/DOOR32.SYS";
  const Row rows[] = {
      // The caller's screen: standard error on it is the caller's too.
      {"pty", pty, pty, pty, {drop}, -1, "0000"},
      {"pty, --quiet", pty, pty, pty, {"--quiet", drop}, -1, "0000"},
      // The sysop at the terminal sees start-up faults, never the visit's lines.
      {"pty, --local", pty, pty, pty, {"--local"}, -1, "1110"},
      {"pty, --help", pty, pty, pty, {"--help"}, -1, "1100"},
      {"pty, -h as a value", pty, pty, pty, {"--sysop", "-h", drop}, -1, "0000"},
      {"pty, --name -h --local", pty, pty, pty, {"--name", "-h", "--local"}, -1, "1110"},
      {"pty, --connect", pty, pty, pty, {"--connect", "2323", drop}, back[0], "0000"},
      // A socket handed over: its standard output and error are the BBS's log.
      {"socket handed over", null, log, log, {"--socket", fd, drop}, sock, "1111"},
      {"socket handed over, --quiet",
       null,
       log,
       log,
       {"--quiet", "--socket", fd, drop},
       sock,
       "0000"},
      {"socket handed over as stderr", null, log, sock, {"--socket", fd, drop}, sock, "0000"},
      {"socket handed over as stderr, bad line",
       null,
       log,
       sock,
       {"--socket", fd, "--x", drop},
       -1,
       "0---"},
      {"connect-back, the BBS's log", null, log, log, {"--connect", "2323", drop}, back[0], "1111"},
      {"stdout and stderr the BBS's log", null, log, log, {drop}, -1, "1111"},
      // A sysop's shell: the screen is a pipe here, standard error its own.
      {"shell", shell[0], shell[1], log, {drop}, -1, "1111"},
      {"shell, --local", shell[0], shell[1], log, {"--local"}, -1, "1111"},
      // A closed standard error stays closed, whatever takes number 2 later.
      {"stderr closed", null, log, -1, {drop}, -1, "0000"},
      {"stderr closed, --local", pty, pty, -1, {"--local"}, -1, "0000"},
      {"stderr closed, --help", pty, pty, -1, {"--help"}, -1, "0000"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Answers(row), row.answers) << row.wiring;
  }
  for (const int f : {master, pty, null, bbsLog[0], bbsLog[1], shell[0], shell[1], handed[0],
                      handed[1], back[0], back[1]}) {
    close(f);
  }
}

// The descriptors are asked about once, when the door starts: a stage
// answers from what they were then, whatever is put at 0, 1 or 2 later, so
// a standard error that was the caller's screen stays the caller's.
TEST(DiagnosticsRoute, EachStageAnswersFromTheStart) {
  int master = -1, pty = -1;
  ASSERT_EQ(openpty(&master, &pty, nullptr, nullptr, nullptr), 0);
  int bbsLog[2];
  ASSERT_EQ(pipe2(bbsLog, O_CLOEXEC), 0);
  int result[2];
  ASSERT_EQ(pipe2(result, O_CLOEXEC), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    // Started on the caller's terminal, standard error on it too.
    for (int n = 0; n < 3; ++n) dup2(pty, n);
    const std::vector<std::string_view> args = {"/bbs/node1/DOOR32.SYS"};
    const StartFacts start = StartFacts::Now(args);
    // Asked again, a standard error moved to the BBS's log would get them.
    dup2(bbsLog[1], STDERR_FILENO);
    LaunchOptions options;
    std::string err;
    Session session;
    std::string got = ParseCommandLine(args, options, err) ? "" : "bad line";
    for (const DiagnosticsRoute route :
         {RouteAt(start), RouteAt(start, options), RouteAt(start, options, session),
          RouteWhileRunning(start, options, session)}) {
      got += route.toStderr ? '1' : '0';
    }
    (void)!write(result[1], got.data(), got.size());
    _exit(0);
  }
  close(result[1]);
  char buf[16];
  const ssize_t n = read(result[0], buf, sizeof buf);
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(n > 0 ? std::string(buf, static_cast<size_t>(n)) : "no answer", "0000");
  for (const int f : {master, pty, bbsLog[0], bbsLog[1], result[0]}) close(f);
}

}  // namespace
}  // namespace zvl
