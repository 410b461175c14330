#include "kit/tcp_connect.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <string>

#include "tests/support/host_stand_in.h"
#include "tests/support/pty_spawn.h"

namespace zvl {
namespace {

TEST(ConnectTarget, GoodAndBadTargets) {
  const std::pair<std::string_view, ConnectTarget> good[] = {
      {"4711", {"127.0.0.1", "4711"}},
      {"localhost:23", {"localhost", "23"}},
      {"10.0.0.5:65535", {"10.0.0.5", "65535"}},
      {"[::1]:2323", {"::1", "2323"}},
      {"bbs.example.org:1", {"bbs.example.org", "1"}},
  };
  for (const auto& [text, want] : good) {
    ConnectTarget t;
    std::string err;
    ASSERT_TRUE(ParseConnectTarget(text, t, err)) << text << ": " << err;
    EXPECT_EQ(t.host, want.host) << text;
    EXPECT_EQ(t.port, want.port) << text;
  }
  EXPECT_EQ(TargetText({"::1", "2323"}), "[::1]:2323");
  EXPECT_EQ(TargetText({"127.0.0.1", "4711"}), "127.0.0.1:4711");
  for (std::string_view bad :
       {"", "0", "65536", "abc", "host:", ":23", "host:2x", "[::1]", "[::1]23", "[::1:23", "a b:23",
        "a\n:23", "[]:23", "a]:b:23", "123456"}) {
    ConnectTarget t;
    std::string err;
    EXPECT_FALSE(ParseConnectTarget(bad, t, err)) << bad;
    EXPECT_EQ(err.rfind("--connect needs ", 0), 0u) << bad << ": " << err;
  }
}

TEST(ConnectTcp, ConnectsRefusesAndGivesUp) {
  testing::HostStandIn host;
  UniqueFd fd;
  std::string err;
  ASSERT_TRUE(ConnectTcp({"127.0.0.1", std::to_string(host.port())}, 1, fd, err)) << err;
  EXPECT_TRUE(host.Accept(1));
  fd.Reset();
  EXPECT_TRUE(host.WaitClosed(1));  // the owner closes what it made

  const std::string refused = std::to_string(testing::RefusedPort());
  EXPECT_FALSE(ConnectTcp({"127.0.0.1", refused}, 1, fd, err));
  EXPECT_EQ(err, "--connect 127.0.0.1:" + refused + ": cannot connect: Connection refused");
  EXPECT_FALSE(fd.valid());

  // A listener whose queue is full never answers: the wait is bounded.
  const testing::UnansweredPort full;
  ASSERT_NE(full.port(), 0);
  const std::string port = std::to_string(full.port());
  const double start = testing::MonotonicNow();
  const bool timedOut = !ConnectTcp({"127.0.0.1", port}, 0.3, fd, err);
  const double took = testing::MonotonicNow() - start;
  ASSERT_TRUE(timedOut);
  EXPECT_EQ(err, "--connect 127.0.0.1:" + port + ": no answer within 0.3 seconds");
  EXPECT_GE(took, 0.25);
  EXPECT_LT(took, 1.0);
}

}  // namespace
}  // namespace zvl
