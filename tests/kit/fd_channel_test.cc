#include "kit/fd_channel.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "kit/raw_terminal.h"
#include "kit/signals.h"
#include "tests/support/fake_clock.h"
#include "tests/support/pty_spawn.h"

namespace zvl {
namespace {

struct SocketPair : ::testing::Test {
  int sv[2] = {-1, -1};
  void SetUp() override { ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0); }
  void TearDown() override {
    if (sv[0] >= 0) close(sv[0]);
    if (sv[1] >= 0) close(sv[1]);
  }
};

TEST_F(SocketPair, ReadsWhatArrivedAndNothingWhenQuiet) {
  FdChannel ch(sv[0], sv[0], false);
  std::string in;
  EXPECT_TRUE(ch.Read(0, in));
  EXPECT_EQ(in, "");
  ASSERT_EQ(write(sv[1], "ab", 2), 2);
  EXPECT_TRUE(ch.Read(1, in));
  EXPECT_EQ(in, "ab");
  EXPECT_TRUE(ch.Write("hello"));
  char buf[8];
  EXPECT_EQ(read(sv[1], buf, sizeof buf), 5);
}

// Plain bytes go through untouched both ways; telnet doubles 255 going out
// and takes commands out coming in.
TEST_F(SocketPair, PlainAndTelnetFraming) {
  const std::string wire =
      "a\xFF\xFF"
      "b\xFF\xFB\x01"
      "c\r\n";
  struct Case {
    bool telnet;
    std::string in;   // what the door reads of `wire`
    std::string out;  // what the peer gets for "x\xFFy"
  };
  const Case cases[] = {
      {false, wire, "x\xFFy"},
      {true,
       "a\xFF"
       "bc\r\n",
       "x\xFF\xFFy"},
  };
  for (const Case& c : cases) {
    FdChannel ch(sv[0], sv[0], c.telnet);
    ASSERT_EQ(write(sv[1], wire.data(), wire.size()), static_cast<ssize_t>(wire.size()));
    std::string in;
    EXPECT_TRUE(ch.Read(1, in));
    EXPECT_EQ(in, c.in) << c.telnet;
    EXPECT_TRUE(ch.Write("x\xFFy"));
    char buf[16];
    const ssize_t n = read(sv[1], buf, sizeof buf);
    EXPECT_EQ(std::string(buf, static_cast<size_t>(std::max<ssize_t>(n, 0))), c.out) << c.telnet;
  }
}

TEST_F(SocketPair, PeerClosingIsCallerGoneAndStaysGone) {
  FdChannel ch(sv[0], sv[0], true);
  close(sv[1]);
  sv[1] = -1;
  std::string in;
  EXPECT_FALSE(ch.Read(1, in));
  EXPECT_TRUE(ch.gone());
  // Never polled again: even a 1-hour wait returns at once.
  EXPECT_FALSE(ch.Read(3600, in));
  EXPECT_FALSE(ch.Write("x"));
}

TEST_F(SocketPair, WriteToAClosedPeerIsCallerGoneNotSigpipe) {
  InstallDoorSignals();  // SIGPIPE ignored, or this test would die
  FdChannel ch(sv[0], sv[0], false);
  close(sv[1]);
  sv[1] = -1;
  EXPECT_FALSE(ch.Write("hello"));
  EXPECT_TRUE(ch.gone());
}

TEST_F(SocketPair, APeerThatStopsReadingEndsAsGoneOnABlockingSocketToo) {
  // Blocking, as a BBS hands it over: a caller whose link died without a
  // reset. The write must give up after the stall limit, not hold the node.
  InstallDoorSignals();
  const int before = fcntl(sv[0], F_GETFL);
  testing::FakeClock clock;
  FdChannel ch(sv[0], sv[0], false, /*writeStall=*/0.5, &clock);
  std::promise<bool> wrote;
  std::future<bool> result = wrote.get_future();
  std::thread writer([&] {
    // The write queues what the socket does not take; the waits after it
    // send nothing more, and give up at the stall limit, not before.
    bool ok = ch.Write(std::string(size_t{8} << 20, 'x'));
    std::string in;
    EXPECT_GT(ch.Unsent(), 0u);
    clock.Advance(0.45);
    EXPECT_TRUE(ch.Read(0, in));
    EXPECT_EQ(ch.StalledFor(), 0);
    clock.Advance(0.1);
    if (ok) ok = ch.Read(0, in);
    wrote.set_value(ok);
  });
  const bool ended = result.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  if (!ended) {
    close(sv[1]);  // frees the writer, so the test can report instead of hanging
    sv[1] = -1;
  }
  writer.join();
  ASSERT_TRUE(ended) << "the write blocked on a peer that stopped reading";
  EXPECT_FALSE(result.get());
  EXPECT_TRUE(ch.gone());
  EXPECT_EQ(ch.StalledFor(), 0.5);
  EXPECT_EQ(fcntl(sv[0], F_GETFL), before);
}

TEST_F(SocketPair, BlockingModeIsLeftAsFoundAndNoShutdown) {
  fcntl(sv[0], F_SETFL, fcntl(sv[0], F_GETFL) | O_NONBLOCK);
  const int before = fcntl(sv[0], F_GETFL);
  {
    FdChannel ch(sv[0], sv[0], true);
    std::string in;
    EXPECT_TRUE(ch.Read(0, in));
    // Fills the socket buffer of a non-blocking socket and keeps going once
    // the peer drains it.
    EXPECT_TRUE(ch.Write("x"));
  }
  EXPECT_EQ(fcntl(sv[0], F_GETFL), before);
  // Still usable both ways: nobody shut it down.
  ASSERT_EQ(write(sv[0], "k", 1), 1);
  char c;
  EXPECT_EQ(read(sv[1], &c, 1), 1);
  ASSERT_EQ(write(sv[1], "m", 1), 1);
  EXPECT_EQ(read(sv[0], &c, 1), 1);
}

// On a pty or pipe whose reader stopped, a write never blocks (the BBS's
// own descriptor stays blocking), and the waits after it give up at the
// stall limit: the same end a socket has.
TEST(FdChannel, APtyOrPipeThatStopsTakingOutputEndsAtTheStallLimit) {
  InstallDoorSignals();
  for (const bool pty : {false, true}) {
    SCOPED_TRACE(pty ? "pty" : "pipe");
    int reader = -1, writer = -1;
    if (pty) {
      ASSERT_EQ(openpty(&reader, &writer, nullptr, nullptr, nullptr), 0);
    } else {
      int p[2];
      ASSERT_EQ(pipe(p), 0);
      reader = p[0];
      writer = p[1];
    }
    int in[2];
    ASSERT_EQ(pipe(in), 0);
    const int before = fcntl(writer, F_GETFL);
    ASSERT_EQ(before & O_NONBLOCK, 0);
    testing::FakeClock clock;
    FdChannel ch(in[0], writer, false, /*writeStall=*/0.3, &clock);
    // Queued, not waited for: a blocking write would never come back.
    EXPECT_TRUE(ch.Write(std::string(size_t{1} << 20, 'x')));
    const size_t queued = ch.Unsent();
    EXPECT_GT(queued, 0u);
    std::string got;
    clock.Advance(0.25);
    EXPECT_TRUE(ch.Read(0, got));
    // The reader takes some: the stall is counted again from there.
    char buf[16384];
    ASSERT_GT(read(reader, buf, sizeof buf), 0);
    pollfd room{writer, POLLOUT, 0};
    ASSERT_EQ(poll(&room, 1, 30000), 1);
    EXPECT_TRUE(ch.Read(0, got));
    EXPECT_LT(ch.Unsent(), queued);
    clock.Advance(0.25);
    EXPECT_TRUE(ch.Read(0, got));
    EXPECT_EQ(ch.StalledFor(), 0);
    clock.Advance(0.1);
    EXPECT_FALSE(ch.Read(0, got));
    EXPECT_EQ(ch.StalledFor(), 0.3);
    EXPECT_TRUE(ch.gone());
    EXPECT_EQ(fcntl(writer, F_GETFL), before);
    for (const int fd : {reader, writer, in[0], in[1]}) close(fd);
  }
}

TEST(FdChannel, EndOfFileOnAPipeIsCallerGone) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  close(p[1]);
  FdChannel ch(p[0], 1, false);
  std::string in;
  EXPECT_FALSE(ch.Read(1, in));
  close(p[0]);
}

TEST(FdChannel, ClosedPtyIsCallerGone) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  FdChannel ch(slave, slave, false);
  ASSERT_EQ(write(master, "z\n", 2), 2);  // a whole line: the pty is still cooked
  std::string in;
  EXPECT_TRUE(ch.Read(1, in));
  close(master);
  EXPECT_FALSE(ch.Read(1, in));  // EIO or POLLHUP
  close(slave);
}

TEST(FdChannel, EndingSignalIsCallerGone) {
  struct sigaction oldHup {};
  sigaction(SIGHUP, nullptr, &oldHup);
  InstallDoorSignals();
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  FdChannel ch(sv[0], sv[0], false);
  std::string in;
  EXPECT_TRUE(ch.Read(0, in));
  raise(SIGHUP);
  EXPECT_TRUE(HangUpRequested());
  EXPECT_FALSE(ch.Read(3600, in));
  EXPECT_FALSE(ch.Write("x"));
  ClearHangUp();
  sigaction(SIGHUP, &oldHup, nullptr);
  close(sv[0]);
  close(sv[1]);
}

TEST(RawTerminal, SetsRawModeAndRestoresIt) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before{};
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  ASSERT_TRUE(before.c_lflag & ICANON);
  {
    RawTerminal raw(slave);
    EXPECT_TRUE(raw.active());
    termios now{};
    ASSERT_EQ(tcgetattr(slave, &now), 0);
    EXPECT_FALSE(now.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_FALSE(now.c_iflag & ICRNL);
    EXPECT_FALSE(now.c_oflag & OPOST);
  }
  termios after{};
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  close(master);
  close(slave);
}

TEST(RawTerminal, LeavesANonTerminalAlone) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  RawTerminal raw(p[0]);
  EXPECT_FALSE(raw.active());
  close(p[0]);
  close(p[1]);
}

}  // namespace
}  // namespace zvl
