#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/vterm_screen.h"

namespace zvl::testing {

// Plays a BBS that runs its doors socket style: it listens on a loopback
// port, the door connects back to it, and the caller's bytes go both ways
// over that connection (plain bytes: the BBS's own telnet layer is the
// caller's side of it). What the door sends is fed to a terminal emulator.
// Every wait is bounded.
class HostStandIn {
 public:
  HostStandIn();
  // The same BBS listening on a Unix-domain stream socket at `unixPath`.
  explicit HostStandIn(const std::string& unixPath);
  // A BBS that hands its own socket to the door: `connection` (taken over)
  // is its end, the door inherits the other.
  explicit HostStandIn(int connection);
  ~HostStandIn();
  HostStandIn(const HostStandIn&) = delete;
  HostStandIn& operator=(const HostStandIn&) = delete;

  // The port listened on, 0 when listening failed (or on a Unix socket).
  int port() const { return port_; }
  bool listening() const { return listener_ >= 0; }
  // Waits up to `timeout` seconds for the door to connect.
  bool Accept(double timeout = 5);
  void Send(std::string_view bytes);
  // Reads until `text` shows on the screen; false after `timeout`.
  bool WaitFor(std::string_view text, double timeout = 8);
  // Reads output until `done` holds; false after `timeout`.
  bool WaitUntil(const std::function<bool()>& done, double timeout = 8);
  // Reads what arrives for up to `seconds`; stops early once the door closed.
  void Drain(double seconds);
  // Reads until the door closes its end; false after `timeout`.
  bool WaitClosed(double timeout);
  // Closes the door's connection: the caller hung up on the BBS.
  void HangUp();

  VtermScreen screen;
  std::string output;  // every byte the door sent

 private:
  bool ReadSome(int timeoutMs);  // false once the door closed its end

  int listener_ = -1;
  int conn_ = -1;
  int port_ = 0;
};

// A Unix socket at `path` whose listener never accepts and whose queue is
// already full: a connection to it waits until it gives up.
class UnansweredUnixSocket {
 public:
  explicit UnansweredUnixSocket(const std::string& path);
  ~UnansweredUnixSocket();
  UnansweredUnixSocket(const UnansweredUnixSocket&) = delete;
  UnansweredUnixSocket& operator=(const UnansweredUnixSocket&) = delete;
  bool ready() const { return listener_ >= 0; }

 private:
  int listener_ = -1;
  std::vector<int> queued_;
};

// A loopback port that nothing listens on: a connection to it is refused.
int RefusedPort();

// A loopback port whose listener never accepts and whose queue is already
// full: a connection to it gets no answer until it gives up.
class UnansweredPort {
 public:
  UnansweredPort();
  ~UnansweredPort();
  UnansweredPort(const UnansweredPort&) = delete;
  UnansweredPort& operator=(const UnansweredPort&) = delete;
  int port() const { return port_; }  // 0 when it could not be set up

 private:
  int listener_ = -1;
  int port_ = 0;
  std::vector<int> queued_;
};

}  // namespace zvl::testing
