#include "kit/tcp_connect.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "tests/support/host_stand_in.h"
#include "tests/support/pty_spawn.h"
#include "tests/support/run_delay.h"

namespace zvl {
namespace {

// The square brackets only keep an IPv6 address apart from its port: parsing takes them off the
// host, and TargetText puts them back.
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
    // Only the start is compared, because the rest of the message differs between bracketed and
    // plain targets.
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
  const testing::LoadFreeTimer timer;
  // The result is kept and both clocks are read at once, so that the checks do not add to the
  // time.
  const bool timedOut = !ConnectTcp({"127.0.0.1", port}, 0.3, fd, err);
  const double took = testing::MonotonicNow() - start, tookUnloaded = timer.Seconds();
  ASSERT_TRUE(timedOut);
  EXPECT_EQ(err, "--connect 127.0.0.1:" + port + ": no answer within 0.3 seconds");
  // The lower bound shows that the call really waited, with some slack below the 0.3 seconds.
  EXPECT_GE(took, 0.25);
  EXPECT_LT(tookUnloaded, 1.0);
}

// A host with two addresses whose first never answers: once the time is
// up the second is not tried (its listener never sees a connection).
TEST(ConnectTcp, NoAddressIsTriedAfterTheDeadline) {
  const testing::UnansweredPort full;
  ASSERT_NE(full.port(), 0);
  // Anything in 127/8 is this machine as well.
  const int second = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in other{};
  other.sin_family = AF_INET;
  other.sin_addr.s_addr = htonl(0x7f000002);
  socklen_t len = sizeof other;
  ASSERT_EQ(bind(second, reinterpret_cast<sockaddr*>(&other), sizeof other), 0);
  ASSERT_EQ(listen(second, 4), 0);
  // The bind asked for port 0, so the system chose a free one. This writes the chosen port back
  // into the address that the list will use.
  ASSERT_EQ(getsockname(second, reinterpret_cast<sockaddr*>(&other), &len), 0);
  sockaddr_in first{};
  first.sin_family = AF_INET;
  first.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  first.sin_port = htons(static_cast<uint16_t>(full.port()));
  addrinfo two{}, one{};
  for (auto [a, addr] : {std::pair{&one, &first}, std::pair{&two, &other}}) {
    a->ai_family = AF_INET;
    a->ai_socktype = SOCK_STREAM;
    // The list points at the local addresses and does not copy them, so changing the port in first
    // later on also changes the list.
    a->ai_addr = reinterpret_cast<sockaddr*>(addr);
    a->ai_addrlen = sizeof *addr;
  }
  one.ai_next = &two;
  UniqueFd fd;
  // The silent first address uses up the whole 0.3 seconds. The result is an errno value, or 0 on
  // success.
  EXPECT_EQ(ConnectToFirst(&one, 0.3, fd), ETIMEDOUT);
  EXPECT_FALSE(fd.valid());
  pollfd p{second, POLLIN, 0};
  // A listening socket turns readable when a connection is waiting, so 0 after 200 ms means that
  // none came.
  EXPECT_EQ(poll(&p, 1, 200), 0) << "the second address was tried";
  // With time left, the second is tried after a refusal.
  first.sin_port = htons(static_cast<uint16_t>(testing::RefusedPort()));
  EXPECT_EQ(ConnectToFirst(&one, 1, fd), 0);
  EXPECT_TRUE(fd.valid());
  // Shows that the connection arrived at the second address.
  EXPECT_EQ(poll(&p, 1, 1000), 1);
  close(second);
}

}  // namespace
}  // namespace zvl
