#pragma once

#include <netdb.h>

#include <string>
#include <string_view>

#include "kit/unique_fd.h"

namespace zvl {

// Where --connect points: "HOST:PORT", "[IPV6]:PORT", or "PORT" alone for
// 127.0.0.1 (a BBS that listens for its door on loopback passes just that);
// or, when the text holds a '/', the path of a Unix-domain socket.
struct ConnectTarget {
  std::string host;
  std::string port;
  std::string path{};  // set for a Unix-domain socket; host and port are empty
  bool operator==(const ConnectTarget&) const = default;
};

// Reads `text` as a target. On a fault returns false with one line in `err`.
bool ParseConnectTarget(std::string_view text, ConnectTarget& target, std::string& err);

// "host:port" (or the path) as a sysop would write it back.
std::string TargetText(const ConnectTarget& target);

// Tries `addresses` in turn until one takes the connection, giving up
// after `timeout` seconds in all: no address is tried once they are up.
// Returns 0 with the descriptor in `fd`, or the errno of the last try
// (ETIMEDOUT when the time ran out).
int ConnectToFirst(const addrinfo* addresses, double timeout, UniqueFd& fd);

// Connects to `target` as a TCP client, giving up after `timeout` seconds.
// The descriptor comes back blocking and close-on-exec, owned by `fd`. On a
// fault returns false with one line in `err`.
bool ConnectTcp(const ConnectTarget& target, double timeout, UniqueFd& fd, std::string& err);

}  // namespace zvl
