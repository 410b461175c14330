#include "kit/fd_channel.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>

#include "kit/signals.h"

namespace zvl {
namespace {

int ToMillis(double seconds) {
  if (seconds <= 0) return 0;
  if (seconds > 3600) return 3600 * 1000;
  return static_cast<int>(std::ceil(seconds * 1000));
}

}  // namespace

bool IsOpenSocket(int fd) {
  if (fd < 0) return false;
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

FdChannel::FdChannel(int inFd, int outFd, bool telnet, double writeStall)
    : inFd_(inFd),
      outFd_(outFd),
      telnet_(telnet),
      writeStall_(writeStall),
      outIsSocket_(IsOpenSocket(outFd)) {}

bool FdChannel::Gone() {
  if (!gone_ && HangUpRequested()) gone_ = true;
  return gone_;
}

bool FdChannel::Read(double maxWait, std::string& in) {
  if (Gone()) return false;
  pollfd p{inFd_, POLLIN, 0};
  const int n = poll(&p, 1, ToMillis(maxWait));
  if (n < 0) {
    // A signal: either an ending one (seen by Gone) or harmless.
    if (errno == EINTR || errno == EAGAIN) return !Gone();
    gone_ = true;
    return false;
  }
  if (n == 0) return !Gone();
  if (p.revents & POLLNVAL) {
    gone_ = true;
    return false;
  }
  if (!(p.revents & POLLIN)) {
    // POLLHUP or POLLERR with nothing left to read.
    gone_ = true;
    return false;
  }
  char buf[4096];
  const ssize_t got = read(inFd_, buf, sizeof buf);
  if (got > 0) {
    const std::string_view bytes(buf, static_cast<size_t>(got));
    if (telnet_) {
      telnetIn_.Feed(bytes, in);
    } else {
      in.append(bytes);
    }
    return true;
  }
  if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return !Gone();
  // End of file, EIO (pty master closed), ECONNRESET, ETIMEDOUT, ...
  gone_ = true;
  return false;
}

bool FdChannel::WriteRaw(std::string_view bytes) {
  double stalled = 0;
  while (!bytes.empty()) {
    if (Gone()) return false;
    // A socket is written without blocking whatever its mode (which is the
    // BBS's too, so it stays as found): a caller whose link died without a
    // reset would otherwise hold a blocking write, and the node, for the
    // many minutes TCP takes to give up.
    const ssize_t put = outIsSocket_
                            ? send(outFd_, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL)
                            : write(outFd_, bytes.data(), bytes.size());
    if (put > 0) {
      bytes.remove_prefix(static_cast<size_t>(put));
      stalled = 0;
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Full: wait until it takes more, in short steps so an ending signal
      // is seen.
      pollfd p{outFd_, POLLOUT, 0};
      const int n = poll(&p, 1, 250);
      if (n == 0) stalled += 0.25;
      if (n > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) break;
      if (stalled >= writeStall_) break;
      continue;
    }
    break;  // EPIPE, EIO, ECONNRESET, ...
  }
  if (!bytes.empty()) gone_ = true;
  return bytes.empty();
}

bool FdChannel::Write(std::string_view bytes) {
  if (Gone()) return false;
  if (telnet_) return WriteRaw(TelnetEscape(bytes));
  return WriteRaw(bytes);
}

}  // namespace zvl
