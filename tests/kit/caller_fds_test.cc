#include "kit/caller_fds.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace zvl {
namespace {

using Fds = std::vector<int>;

// Runs `f` with standard input and output set as a BBS would leave them,
// and puts them back before the test reports anything (on standard output).
template <typename F>
auto WithStdio(int in, int out, F f) {
  std::fflush(stdout);
  const int savedIn = dup(STDIN_FILENO);
  const int savedOut = dup(STDOUT_FILENO);
  dup2(in, STDIN_FILENO);
  dup2(out, STDOUT_FILENO);
  auto result = f();
  dup2(savedIn, STDIN_FILENO);
  dup2(savedOut, STDOUT_FILENO);
  close(savedIn);
  close(savedOut);
  return result;
}

TEST(CallerFds, TheCallerIsWhatTheDoorTalksOver) {
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  ASSERT_GE(null, 0);
  int logPipe[2];
  ASSERT_EQ(pipe2(logPipe, O_CLOEXEC), 0);
  LaunchOptions plain, socket, connect;
  socket.socketFd = 9;
  connect.connect = "/run/bbs.sock";
  Session talks;
  talks.inFd = talks.outFd = 9;
  Session stdio;
  stdio.spareSocket = 7;

  // WWIV's socket styles: /dev/null in, the BBS's log out.
  const auto onLog = WithStdio(null, logPipe[1], [&] {
    const StdFds now = StdFds::Now();
    return std::vector<Fds>{CallerFds(plain, now), CallerFds(socket, now), CallerFds(connect, now),
                            CallerFds(talks, now), CallerFds(stdio, now)};
  });
  EXPECT_EQ(onLog[0], Fds{});  // nobody is on /dev/null: standard output is the BBS's log
  EXPECT_EQ(onLog[1], Fds{9});
  EXPECT_EQ(onLog[2], Fds{});
  EXPECT_EQ(onLog[3], (Fds{9, 9}));
  EXPECT_EQ(onLog[4], Fds{7});  // nobody is on /dev/null: only the drop file's socket

  // A terminal on standard input and output is the caller's screen, or
  // nothing the sysop reads, whatever the door talks over.
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const auto onPty = WithStdio(slave, slave, [&] {
    const StdFds now = StdFds::Now();
    return std::vector<Fds>{CallerFds(talks, now), CallerFds(connect, now)};
  });
  EXPECT_EQ(onPty[0], (Fds{9, 9, 0, 1}));
  EXPECT_EQ(onPty[1], (Fds{0, 1}));
  for (const int fd : {null, logPipe[0], logPipe[1], master, slave}) close(fd);
}

TEST(CallerFds, NobodyOnDevNullSaysWhatToPass) {
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  ASSERT_GE(null, 0);
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  Session none;
  none.caller.dropFile = "/home/wwiv/e/1/temp/door32.sys";
  Session named;
  named.caller.dropFile = none.caller.dropFile;
  named.spareSocket = 7;
  Session given;  // --socket 7
  given.inFd = given.outFd = 7;
  struct Got {
    bool ok;
    std::string err;
  };
  auto check = [](const Session& s) {
    Got g;
    g.ok = CallerCanBeThere(s, StdFds::Now(), g.err);
    return g;
  };
  const auto onNull = WithStdio(null, null, [&] {
    return std::vector<Got>{check(none), check(named), check(given)};
  });
  EXPECT_FALSE(onNull[0].ok);
  EXPECT_EQ(onNull[0].err,
            "standard input is /dev/null: no caller there; pass the caller's socket with "
            "--socket FD, or --connect");
  EXPECT_FALSE(onNull[1].ok);
  EXPECT_EQ(onNull[1].err,
            "standard input is /dev/null: no caller there; /home/wwiv/e/1/temp/door32.sys line 2 "
            "names socket 7, so pass --socket 7 (on WWIV: --socket %H)");
  EXPECT_TRUE(onNull[2].ok);
  // A BBS's pipe or socket on standard input may well have a caller.
  EXPECT_TRUE(WithStdio(pair[0], pair[0], [&] { return check(named); }).ok);
  for (const int fd : {null, pair[0], pair[1]}) close(fd);
}

}  // namespace
}  // namespace zvl
