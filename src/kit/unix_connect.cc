#include "kit/unix_connect.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "kit/clock.h"
#include "kit/connect_failure.h"
#include "kit/signals.h"

namespace zvl {
namespace {

// A blocking connect to a Unix socket waits while the listener's queue is
// full for as long as the send timeout allows, then fails with EAGAIN.
bool SetSendTimeout(int fd, double seconds) {
  timeval tv{};
  if (seconds > 0) {
    const double whole = std::floor(seconds);
    tv.tv_sec = static_cast<time_t>(whole);
    tv.tv_usec = static_cast<suseconds_t>((seconds - whole) * 1e6);
    if (tv.tv_sec == 0 && tv.tv_usec == 0) tv.tv_usec = 1;
  }
  return setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) == 0;
}

}  // namespace

bool ConnectUnix(const std::string& path, double timeout, UniqueFd& fd, std::string& err) {
  const std::string where = "--connect " + path;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr.sun_path) {
    err = where + ": a socket path must be 1 to " + std::to_string(sizeof addr.sun_path - 1) +
          " bytes long";
    return false;
  }
  std::memcpy(addr.sun_path, path.data(), path.size());
  UniqueFd sock(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!sock.valid()) {
    err = where + ": cannot connect: " + std::strerror(errno);
    return false;
  }
  SteadyClock clock;
  const double until = clock.Now() + timeout;
  for (;;) {
    const double left = until - clock.Now();
    if (left <= 0) {
      errno = EAGAIN;
    } else if (SetSendTimeout(sock.get(), left) &&
               connect(sock.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
      break;
    }
    // An ending signal stops the wait; any other interruption does not.
    if (errno == EINTR && !HangUpRequested()) continue;
    err = ConnectFailure(where, timeout, errno);
    return false;
  }
  // Writes to the caller have their own stall limit; none is left here.
  SetSendTimeout(sock.get(), 0);
  fd = std::move(sock);
  return true;
}

}  // namespace zvl
