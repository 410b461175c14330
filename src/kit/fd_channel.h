#pragma once

#include <string>
#include <string_view>

#include "kit/channel.h"
#include "kit/telnet.h"

namespace zvl {

// The caller over file descriptors: standard input/output (a pty or pipe
// from the BBS, or this terminal), or one inherited socket for both ways.
// On a socket (`telnet` true) telnet commands are stripped on the way in
// and byte 255 doubled on the way out.
//
// The descriptors are borrowed: never closed, never shut down (a shared
// socket would cut the BBS's own connection) and their blocking mode is left
// as found. Once the caller is gone every call returns false at once, so a
// dead descriptor is never polled again.
class FdChannel final : public Channel {
 public:
  // `writeStall`: how long a write may make no progress before the link
  // counts as dead (tests shorten it).
  FdChannel(int inFd, int outFd, bool telnet, double writeStall = kWriteStall);
  bool Read(double maxWait, std::string& in) override;
  bool Write(std::string_view bytes) override;
  bool gone() const { return gone_; }

  // A write that makes no progress for this long means a dead link.
  static constexpr double kWriteStall = 30;

 private:
  bool Gone();
  bool WriteRaw(std::string_view bytes);

  int inFd_;
  int outFd_;
  bool telnet_;
  double writeStall_;
  bool outIsSocket_;
  bool gone_ = false;
  TelnetReader telnetIn_;
};

// True when `fd` is an open socket of this process.
bool IsOpenSocket(int fd);

}  // namespace zvl
