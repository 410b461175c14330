#include "kit/fd_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "kit/signals.h"

namespace zvl {
namespace {

constexpr const char* kTestStallVar = "ZVL_TEST_WRITE_STALL";

int ToMillis(double seconds) {
  if (seconds <= 0) return 0;
  if (seconds > 3600) return 3600 * 1000;
  return static_cast<int>(std::ceil(seconds * 1000));
}

// A second opening of the pty or pipe behind `fd`, non-blocking, that only
// the door uses: the BBS's own opening keeps its mode, and a write never
// waits on a caller who stopped reading. -1 when `fd` needs none (a socket,
// a file, a descriptor already non-blocking) or it cannot be had.
int NonBlockingOpening(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !(S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) return -1;
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || (flags & O_NONBLOCK) != 0) return -1;
  char path[40];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  const int own = open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (own < 0) return -1;
  struct stat again {};
  if (fstat(own, &again) != 0 || again.st_dev != st.st_dev || again.st_ino != st.st_ino) {
    close(own);
    return -1;
  }
  return own;
}

}  // namespace

bool IsOpenSocket(int fd) {
  if (fd < 0) return false;
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

double WriteStallLimit() {
  if (const char* v = std::getenv(kTestStallVar); v != nullptr && *v != '\0') {
    const double seconds = std::strtod(v, nullptr);
    if (seconds > 0 && seconds < FdChannel::kWriteStall) return seconds;
  }
  return FdChannel::kWriteStall;
}

FdChannel::FdChannel(int inFd, int outFd, bool telnet, double writeStall, Clock* clock)
    : inFd_(inFd),
      outFd_(outFd),
      writeFd_(outFd),
      telnet_(telnet),
      writeStall_(writeStall),
      clock_(clock != nullptr ? *clock : steady_),
      outIsSocket_(IsOpenSocket(outFd)) {
  if (!outIsSocket_) {
    ownOut_ = UniqueFd(NonBlockingOpening(outFd));
    if (ownOut_.valid()) writeFd_ = ownOut_.get();
  }
}

bool FdChannel::Gone() {
  if (!gone_ && HangUpRequested()) gone_ = true;
  return gone_;
}

bool FdChannel::Push() {
  while (sent_ < queued_.size()) {
    const char* data = queued_.data() + sent_;
    const size_t len = queued_.size() - sent_;
    // A socket is sent to without blocking whatever its mode (which is the
    // BBS's too, so it stays as found).
    const ssize_t put = outIsSocket_ ? send(writeFd_, data, len, MSG_DONTWAIT | MSG_NOSIGNAL)
                                     : write(writeFd_, data, len);
    if (put > 0) {
      sent_ += static_cast<size_t>(put);
      lastProgress_ = clock_.Now();
      continue;
    }
    if (put < 0 && errno == EINTR) {
      if (Gone()) return false;
      continue;
    }
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;  // full for now
    Lost();  // EPIPE, EIO, ECONNRESET, ...
    return false;
  }
  queued_.clear();
  sent_ = 0;
  return true;
}

bool FdChannel::ReadUntilRoom(double maxWait, size_t room, std::string& in) {
  if (Gone() || !Push()) return false;
  if (Unsent() < room) return true;
  const double end = clock_.Now() + std::max(0.0, maxWait);
  for (;;) {
    // One poll for everything that can end the wait: a key, room for queued
    // output, an ending signal, the stall limit and the caller's deadline.
    pollfd p[3] = {{inFd_, POLLIN, 0}, {-1, 0, 0}, {-1, 0, 0}};
    nfds_t n = 1;
    const bool sending = Unsent() > 0;
    nfds_t outAt = 0;
    if (sending) {
      if (writeFd_ == inFd_) {
        p[0].events |= POLLOUT;
      } else {
        outAt = n;
        p[n++] = {writeFd_, POLLOUT, 0};
      }
    }
    if (HangUpFd() >= 0) p[n++] = {HangUpFd(), POLLIN, 0};
    const double now = clock_.Now();
    double wait = end - now;
    if (sending) wait = std::min(wait, lastProgress_ + writeStall_ - now);
    const int r = poll(p, n, ToMillis(wait));
    if (Gone()) return false;
    if (r < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;  // a harmless signal
      Lost();
      return false;
    }
    if (sending && p[outAt].revents != 0) {
      if (!Push()) return false;
      if (Unsent() < room) return true;
    }
    const short got = p[0].revents;
    if (got & POLLNVAL) {
      Lost();
      return false;
    }
    if (got & POLLIN) {
      char buf[4096];
      const ssize_t len = read(inFd_, buf, sizeof buf);
      if (len > 0) {
        const std::string_view bytes(buf, static_cast<size_t>(len));
        if (telnet_) {
          telnetIn_.Feed(bytes, in);
        } else {
          in.append(bytes);
        }
        return true;
      }
      if (len == 0 || !(errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
        // End of file, EIO (pty master closed), ECONNRESET, ETIMEDOUT, ...
        Lost();
        return false;
      }
    } else if (got & (POLLHUP | POLLERR)) {
      // Hung up or broken with nothing left to read.
      Lost();
      return false;
    }
    const double after = clock_.Now();
    if (Unsent() > 0 && after - lastProgress_ >= writeStall_) {
      stalled_ = true;
      Lost();
      return false;
    }
    if (after >= end) return true;
  }
}

bool FdChannel::Write(std::string_view bytes) {
  if (Gone()) return false;
  if (Unsent() == 0) {
    queued_.clear();
    sent_ = 0;
    lastProgress_ = clock_.Now();  // the stall is counted from here
  } else if (sent_ > queued_.size() / 2) {
    queued_.erase(0, sent_);
    sent_ = 0;
  }
  if (telnet_) {
    queued_ += TelnetEscape(bytes);
  } else {
    queued_.append(bytes);
  }
  return Push();
}

}  // namespace zvl
