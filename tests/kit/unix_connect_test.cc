#include "kit/unix_connect.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "kit/tcp_connect.h"
#include "tests/support/host_stand_in.h"
#include "tests/support/pty_spawn.h"
#include "tests/support/run_delay.h"
#include "tests/support/temp_dir.h"

namespace zvl {
namespace {

using testing::TempDir;

// Any --connect value with a '/' is a socket path, as WWIV passes it.
TEST(ConnectTarget, PathsAreUnixSockets) {
  // The slash decides before any colon does, so "/tmp/host:23/x" is a path and not a host with a
  // port. The path is kept as typed and the host stays empty.
  for (std::string_view text :
       {"e/1/scratch/wwivexec.sock", "/run/bbs/door.sock", "./door.sock", "/tmp/host:23/x"}) {
    ConnectTarget t;
    std::string err;
    ASSERT_TRUE(ParseConnectTarget(text, t, err)) << text << ": " << err;
    EXPECT_EQ(t.path, text);
    EXPECT_EQ(t.host, "") << text;
    EXPECT_EQ(TargetText(t), text);
  }
  ConnectTarget t;
  std::string err;
  // Without a slash the name is neither a path nor a port, so a socket in the current directory
  // has to be written "./door.sock".
  EXPECT_FALSE(ParseConnectTarget("door.sock", t, err));
  EXPECT_EQ(err,
            "--connect needs HOST:PORT, PORT (1 to 65535) or a socket PATH with a '/', not "
            "\"door.sock\"");
}

TEST(ConnectUnix, ConnectsRelativeOrAbsoluteAndFailsInOneLine) {
  TempDir dir;
  const std::string path = dir.path() + "/door.sock";
  testing::HostStandIn host(path);
  ASSERT_TRUE(host.listening());
  UniqueFd fd;
  std::string err;
  ASSERT_TRUE(ConnectUnix(path, 1, fd, err)) << err;
  EXPECT_TRUE(host.Accept(1));
  EXPECT_NE(fcntl(fd.get(), F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_EQ(fcntl(fd.get(), F_GETFL) & O_NONBLOCK, 0);
  // Starts from -1 so that the zeros below must come from getsockopt. For SO_SNDTIMEO, zero means
  // no limit.
  timeval tv{-1, -1};
  socklen_t len = sizeof tv;
  ASSERT_EQ(getsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &tv, &len), 0);
  EXPECT_EQ(tv.tv_sec, 0);  // no send limit left behind
  EXPECT_EQ(tv.tv_usec, 0);
  fd.Reset();
  EXPECT_TRUE(host.WaitClosed(1));

  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  testing::HostStandIn relative("./rel.sock");
  // The working directory belongs to the whole process. The result is kept and checked only after
  // the way back, as a failed ASSERT here would leave later tests in the wrong directory.
  const bool ok = ConnectUnix("./rel.sock", 1, fd, err);
  ASSERT_EQ(chdir(here), 0);
  ASSERT_TRUE(ok) << err;
  EXPECT_TRUE(relative.Accept(1));
  fd.Reset();

  const std::string missing = dir.path() + "/none.sock";
  EXPECT_FALSE(ConnectUnix(missing, 1, fd, err));
  EXPECT_EQ(err, "--connect " + missing + ": cannot connect: No such file or directory");
  // The file exists but is no socket, and connect reports that as refused, not as missing.
  dir.Write("plain", "x");
  EXPECT_FALSE(ConnectUnix(dir.path() + "/plain", 1, fd, err));
  EXPECT_EQ(err, "--connect " + dir.path() + "/plain: cannot connect: Connection refused");
  const std::string tooLong = "/" + std::string(120, 'x');
  EXPECT_FALSE(ConnectUnix(tooLong, 1, fd, err));
  EXPECT_EQ(err, "--connect " + tooLong + ": a socket path must be 1 to 107 bytes long");
  // No failed attempt may leave a descriptor behind; fd was emptied before the first of them.
  EXPECT_FALSE(fd.valid());
}

// A listener whose queue is full never answers: the wait is bounded, as
// for TCP.
TEST(ConnectUnix, FullQueueGivesUpInTime) {
  TempDir dir;
  const std::string path = dir.path() + "/full.sock";
  const testing::UnansweredUnixSocket full(path);
  ASSERT_TRUE(full.ready());
  UniqueFd fd;
  std::string err;
  const double start = testing::MonotonicNow();
  const testing::LoadFreeTimer timer;
  EXPECT_FALSE(ConnectUnix(path, 0.3, fd, err));
  // Both clocks are read before the checks. The plain one proves that the call waited, and the
  // timer's figure bounds how long.
  const double took = testing::MonotonicNow() - start, tookUnloaded = timer.Seconds();
  EXPECT_EQ(err, "--connect " + path + ": no answer within 0.3 seconds");
  EXPECT_GE(took, 0.25);
  EXPECT_LT(tookUnloaded, 1.0);
}

// The longest path a socket address holds (107 bytes and the end byte)
// connects; one byte more is refused before any connect is tried.
TEST(ConnectUnix, ThePathsLengthLimitIsExact) {
  TempDir dir;
  const std::string base = dir.path() + "/";
  // Keeps the unsigned subtraction below from wrapping. With a base of 20 bytes, 87 letters are
  // added to make 107.
  ASSERT_LT(base.size(), 100u);
  const std::string longest = base + std::string(107 - base.size(), 's');
  ASSERT_EQ(longest.size(), 107u);
  testing::HostStandIn host(longest);
  ASSERT_TRUE(host.listening());
  UniqueFd fd;
  std::string err;
  ASSERT_TRUE(ConnectUnix(longest, 1, fd, err)) << err;
  EXPECT_TRUE(host.Accept(1));
  fd.Reset();
  const std::string over = longest + "s";
  EXPECT_FALSE(ConnectUnix(over, 1, fd, err));
  EXPECT_EQ(err, "--connect " + over + ": a socket path must be 1 to 107 bytes long");
  // An empty path breaks the lower limit and gets the same message, with nothing between the
  // option and the colon.
  EXPECT_FALSE(ConnectUnix("", 1, fd, err));
  EXPECT_EQ(err, "--connect : a socket path must be 1 to 107 bytes long");
}

}  // namespace
}  // namespace zvl
