/*
 * Plays the host's end of a stream connection, and sets up ports and sockets that refuse or never
 * answer. The connection comes from Accept on a listener or ready made through a constructor. From
 * then on ReadSome alone receives, feeding both the raw log and the screen, and the waits call it
 * in slices of 20 ms, so neither grows unless a wait or drain is running. A setup that fails
 * leaves a descriptor of -1 or a port of 0 for the test to check, and nothing is thrown.
 */
#include "tests/support/host_stand_in.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tests/support/pty_spawn.h"

namespace zvl::testing {
namespace {

// A socket bound to 127.0.0.1 on a port of the system's choosing.
int BoundLoopback(int& port) {
  // `port` is written only on success. The address keeps port 0, which lets the kernel pick a free
  // one, and getsockname then reads back the choice.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    close(fd);
    return -1;
  }
  port = ntohs(addr.sin_port);
  return fd;
}

// A Unix stream socket bound at `path` and listening, or -1.
int ListeningUnix(const std::string& path, int backlog) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // A path as long as the array is refused too, which leaves at least one zero byte of the cleared
  // address to end it. An existing file at `path` makes bind fail, as nothing here removes it.
  if (path.size() >= sizeof addr.sun_path) return -1;
  std::memcpy(addr.sun_path, path.data(), path.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, backlog) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

HostStandIn::HostStandIn(const std::string& unixPath) { listener_ = ListeningUnix(unixPath, 1); }

HostStandIn::HostStandIn(int connection) : conn_(connection) {}

HostStandIn::HostStandIn() {
  listener_ = BoundLoopback(port_);
  if (listener_ >= 0 && listen(listener_, 1) != 0) {
    close(listener_);
    // Cleared so that listening() and port() both report the failure and the destructor does not
    // close it again.
    listener_ = -1;
  }
  if (listener_ < 0) port_ = 0;
}

HostStandIn::~HostStandIn() {
  if (conn_ >= 0) close(conn_);
  if (listener_ >= 0) close(listener_);
}

bool HostStandIn::Accept(double timeout) {
  if (listener_ < 0) return false;
  pollfd p{listener_, POLLIN, 0};
  // Seconds become whole milliseconds: 0.25 waits 250, and anything below 0.001 only looks once.
  if (poll(&p, 1, static_cast<int>(timeout * 1000)) <= 0) return false;
  conn_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  return conn_ >= 0;
}

void HostStandIn::Send(std::string_view bytes) {
  while (conn_ >= 0 && !bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return; a SIGPIPE would end the
    // whole test program. On such an error the remaining bytes are dropped without a report.
    const ssize_t put = send(conn_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(put));
  }
}

bool HostStandIn::ReadSome(int timeoutMs) {
  if (conn_ < 0) return false;
  pollfd p{conn_, POLLIN, 0};
  // A quiet interval returns true: the result says whether the connection is still open, not
  // whether bytes came.
  if (poll(&p, 1, timeoutMs) <= 0) return true;
  char buf[4096];
  const ssize_t got = recv(conn_, buf, sizeof buf, 0);
  if (got <= 0) return false;
  output.append(buf, static_cast<size_t>(got));
  screen.Feed(std::string_view(buf, static_cast<size_t>(got)));
  return true;
}

bool HostStandIn::WaitFor(std::string_view text, double timeout) {
  // Rows count from 1, so 0 means not found. The text has to fit on one row of the screen.
  return WaitUntil([&] { return screen.FindRow(text) != 0; }, timeout);
}

bool HostStandIn::WaitUntil(const std::function<bool()>& done, double timeout) {
  const double end = MonotonicNow() + timeout;
  for (;;) {
    // Tested before the deadline, so output already read can satisfy even a timeout of 0.
    if (done()) return true;
    if (MonotonicNow() >= end) return false;
    // With the peer gone no more output can come, so `done` has its last say now and the rest of
    // the timeout is not waited out.
    if (!ReadSome(20)) return done();
  }
}

void HostStandIn::Drain(double seconds) {
  const double end = MonotonicNow() + seconds;
  while (MonotonicNow() < end && ReadSome(20)) {
  }
}

bool HostStandIn::WaitClosed(double timeout) {
  const double end = MonotonicNow() + timeout;
  while (MonotonicNow() < end) {
    // Without a connection ReadSome fails at once, so after HangUp this reports closed on the
    // first pass.
    if (!ReadSome(20)) return true;
  }
  return false;
}

void HostStandIn::HangUp() {
  if (conn_ >= 0) close(conn_);
  // Makes later sends and reads do nothing and keeps the destructor from closing the number twice.
  conn_ = -1;
}

int RefusedPort() {
  // Bound but never listening: the port stays ours, and connecting to it
  // is refused. The descriptor is kept for the test program's lifetime.
  static int port = 0;
  // A static is initialised once, so the first call binds and later calls return the same port.
  static const int fd = BoundLoopback(port);
  return fd >= 0 ? port : 0;
}

UnansweredPort::UnansweredPort() {
  listener_ = BoundLoopback(port_);
  if (listener_ < 0 || listen(listener_, 0) != 0) {
    // The port alone signals failure; a listener that was bound is still closed by the destructor.
    port_ = 0;
    return;
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port_));
  // More than the queue holds: the kernel then drops further handshakes.
  for (int i = 0; i < 3; ++i) {
    // Non-blocking, or a connect whose handshake is dropped would hold up this constructor.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) continue;
    connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // Kept whatever connect returned, and open until the destructor, so the attempts last as long
    // as the object.
    queued_.push_back(fd);
  }
}

UnansweredPort::~UnansweredPort() {
  for (const int fd : queued_) close(fd);
  if (listener_ >= 0) close(listener_);
}

}  // namespace zvl::testing

namespace zvl::testing {

UnansweredUnixSocket::UnansweredUnixSocket(const std::string& path) {
  listener_ = ListeningUnix(path, 0);
  if (listener_ < 0) return;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The length needs no check here, as ListeningUnix has already turned away a path that does not
  // fit.
  std::memcpy(addr.sun_path, path.data(), path.size());
  // A queue of none still takes one; the next waits.
  for (int i = 0; i < 2; ++i) {
    // A blocking socket would wait in the second connect for an accept that never happens.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) continue;
    connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    queued_.push_back(fd);
  }
}

UnansweredUnixSocket::~UnansweredUnixSocket() {
  for (const int fd : queued_) close(fd);
  if (listener_ >= 0) close(listener_);
}

}  // namespace zvl::testing
