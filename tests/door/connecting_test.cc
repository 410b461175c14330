// The real program while it connects to its BBS.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/support/host_stand_in.h"
#include "tests/support/pty_door.h"
#include "tests/support/run_delay.h"
#include "tests/support/syslog_capture.h"
#include "tests/support/temp_dir.h"

namespace zvl {
namespace {

using testing::MonotonicNow;

// A BBS that ends the run while the door still waits for its connection to
// be answered (a TCP port or a Unix socket whose queue is full): status 3
// at once, as at every later wait, not a door killed by the signal nor one
// that waits out its 5 seconds.
TEST(Connecting, EndingSignalWhileConnectingIsStatus3) {
  testing::TempDir scratch;
  const testing::UnansweredPort port;
  ASSERT_NE(port.port(), 0);
  const std::string path = scratch.path() + "/bbs.sock";
  const testing::UnansweredUnixSocket socket(path);
  ASSERT_TRUE(socket.ready());
  scratch.Write("door32.sys",
                "2\r\n-1\r\n115200\r\nTest BBS\r\n1\r\nScout Caller\r\nscoutcaller\r\n100\r\n"
                "546\r\n1\r\n1\r\n");
  for (const std::string& target : {std::to_string(port.port()), path}) {
    testing::SyslogCapture log;
    testing::PtyDoor door;
    ASSERT_TRUE(door.Start({"--connect", target, scratch.path() + "/door32.sys"}));
    door.Drain(0.5);  // now waiting for the answer
    const testing::LoadFreeTimer sinceSent([&] { return door.RunDelay(); });
    kill(door.pid(), SIGTERM);
    EXPECT_EQ(door.WaitExit(3), 3) << target;
    EXPECT_LT(sinceSent.Seconds(), 1.0) << target;
    EXPECT_TRUE(log.WaitFor("ended by a signal before the door started, status 3"))
        << target << "\n"
        << log.Dump();
    EXPECT_EQ(door.output, "") << target;
  }
}

}  // namespace
}  // namespace zvl
