#include "kit/tcp_connect.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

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

double Now() { return SteadyClock().Now(); }

bool ValidPort(std::string_view text) {
  if (text.empty() || text.size() > 5) return false;
  long v = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  return v >= 1 && v <= 65535;
}

// A host name or address: no blanks, control bytes or brackets.
bool ValidHost(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= ' ' || b == 0x7f || c == '[' || c == ']') return false;
  }
  return true;
}

// One address tried: 0, or the errno that ended it (ETIMEDOUT after `until`).
int TryAddress(const addrinfo& a, double until, UniqueFd& out) {
  UniqueFd fd(socket(a.ai_family, a.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a.ai_protocol));
  if (!fd.valid()) return errno;
  if (connect(fd.get(), a.ai_addr, a.ai_addrlen) != 0) {
    if (errno != EINPROGRESS && errno != EINTR) return errno;
    for (;;) {
      const double left = until - Now();
      if (left <= 0) return ETIMEDOUT;
      pollfd p{fd.get(), POLLOUT, 0};
      const int n = poll(&p, 1, static_cast<int>(std::ceil(left * 1000)));
      // An ending signal stops the wait; any other interruption does not.
      if (n < 0 && errno == EINTR && !HangUpRequested()) continue;
      if (n < 0) return errno;
      if (n > 0) break;
    }
    int soError = 0;
    socklen_t len = sizeof soError;
    if (getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &soError, &len) != 0) return errno;
    if (soError != 0) return soError;
  }
  // Keys and their echo are a few bytes each: send them at once rather than
  // wait for the peer's delayed acknowledgement.
  const int on = 1;
  setsockopt(fd.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // The channel expects a blocking descriptor, as an inherited one is.
  const int flags = fcntl(fd.get(), F_GETFL);
  if (flags < 0 || fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
  out = std::move(fd);
  return 0;
}

}  // namespace

bool ParseConnectTarget(std::string_view text, ConnectTarget& target, std::string& err) {
  target = ConnectTarget{};
  if (text.find('/') != std::string_view::npos) {
    // A socket file: WWIV passes one relative to its own directory.
    target.path = std::string(text);
    return true;
  }
  std::string_view host = "127.0.0.1";
  std::string_view port = text;
  if (text.starts_with('[')) {
    const size_t close = text.find(']');
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') {
      err = "--connect needs [ADDRESS]:PORT, HOST:PORT, PORT or a socket PATH with a '/', not \"" +
            std::string(text) + "\"";
      return false;
    }
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
  } else if (const size_t colon = text.rfind(':'); colon != std::string_view::npos) {
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  if (!ValidHost(host) || !ValidPort(port)) {
    err = "--connect needs HOST:PORT, PORT (1 to 65535) or a socket PATH with a '/', not \"" +
          std::string(text) + "\"";
    return false;
  }
  target.host = std::string(host);
  target.port = std::string(port);
  return true;
}

std::string TargetText(const ConnectTarget& target) {
  if (!target.path.empty()) return target.path;
  const bool v6 = target.host.find(':') != std::string::npos;
  return (v6 ? "[" + target.host + "]" : target.host) + ":" + target.port;
}

int ConnectToFirst(const addrinfo* addresses, double timeout, UniqueFd& fd) {
  const double until = Now() + timeout;
  int last = ECONNREFUSED;
  for (const addrinfo* a = addresses; a != nullptr; a = a->ai_next) {
    // The deadline is for the whole connect, not for each address.
    if (a != addresses && Now() >= until) return ETIMEDOUT;
    last = TryAddress(*a, until, fd);
    if (last == 0 || last == ETIMEDOUT) break;
  }
  return last;
}

bool ConnectTcp(const ConnectTarget& target, double timeout, UniqueFd& fd, std::string& err) {
  const std::string where = "--connect " + TargetText(target);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (const int rc = getaddrinfo(target.host.c_str(), target.port.c_str(), &hints, &found);
      rc != 0) {
    err = where + ": cannot find the host: " + gai_strerror(rc);
    return false;
  }
  const int last = ConnectToFirst(found, timeout, fd);
  freeaddrinfo(found);
  if (last == 0) return true;
  err = ConnectFailure(where, timeout, last);
  return false;
}

}  // namespace zvl
