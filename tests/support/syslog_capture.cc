/*
 * Receives log datagrams on a socket of its own and points the environment at it until destroyed.
 * Datagrams are collected only while WaitFor or Drain runs, both through ReadOne, and stay in
 * `lines`.
 */
#include "tests/support/syslog_capture.h"

#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "tests/support/pty_spawn.h"

namespace zvl::testing {

SyslogCapture::SyslogCapture() : path_(dir_.path() + "/log") {
  fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path_.c_str(), sizeof addr.sun_path - 1);
  if (fd_ < 0 || bind(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  // An optional tells a variable that was unset from one set to nothing, so the destructor can
  // restore either state.
  if (const char* before = getenv("ZVL_SYSLOG_SOCKET"); before != nullptr) before_ = before;
  setenv("ZVL_SYSLOG_SOCKET", path_.c_str(), 1);
}

SyslogCapture::~SyslogCapture() {
  if (before_) {
    setenv("ZVL_SYSLOG_SOCKET", before_->c_str(), 1);
  } else {
    unsetenv("ZVL_SYSLOG_SOCKET");
  }
  if (fd_ >= 0) close(fd_);
}

bool SyslogCapture::ReadOne(int timeoutMs) {
  if (fd_ < 0) return false;
  pollfd p{fd_, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return false;
  char buf[2048];
  const ssize_t n = recv(fd_, buf, sizeof buf, 0);
  if (n <= 0) return false;
  // One recv takes one whole datagram; anything past the buffer's 2048 bytes is cut off.
  lines.emplace_back(buf, static_cast<size_t>(n));
  return true;
}

bool SyslogCapture::WaitFor(std::string_view text, double timeout) {
  const double end = MonotonicNow() + timeout;
  // Starts at 0, so lines read by earlier calls count too, and each is searched once per call.
  size_t seen = 0;
  for (;;) {
    for (; seen < lines.size(); ++seen) {
      if (lines[seen].find(text) != std::string::npos) return true;
    }
    const double left = end - MonotonicNow();
    if (left <= 0) return false;
    // The 1 rounds up: with 0.4 ms left, poll waits 1 ms where a 0 would make the loop spin.
    ReadOne(static_cast<int>(left * 1000) + 1);
  }
}

void SyslogCapture::Drain(double seconds) {
  const double end = MonotonicNow() + seconds;
  while (MonotonicNow() < end && ReadOne(static_cast<int>((end - MonotonicNow()) * 1000) + 1)) {
  }
}

std::string SyslogCapture::Dump() const {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

}  // namespace zvl::testing
