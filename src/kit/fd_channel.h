#pragma once

#include <string>
#include <string_view>

#include "kit/channel.h"
#include "kit/clock.h"
#include "kit/telnet.h"
#include "kit/unique_fd.h"

namespace zvl {

// The caller over file descriptors: standard input/output (a pty or pipe
// from the BBS, or this terminal), or one inherited socket for both ways.
// On a socket (`telnet` true) telnet commands are stripped on the way in
// and byte 255 doubled on the way out.
//
// The descriptors are borrowed: never closed, never shut down (a shared
// socket would cut the BBS's own connection) and their blocking mode is left
// as found. Output never blocks: a socket is sent to with MSG_DONTWAIT, and
// a pty or pipe is written through a second, non-blocking opening of the
// same terminal or pipe that only the door uses. Once the caller is gone
// every call returns false at once, so a dead descriptor is never polled
// again.
class FdChannel final : public Channel {
 public:
  // `writeStall`: how long queued output may make no progress before the
  // link counts as dead (tests shorten it). `clock` times it (the machine's
  // monotonic clock unless a test gives its own).
  FdChannel(int inFd, int outFd, bool telnet, double writeStall = kWriteStall,
            Clock* clock = nullptr);
  bool Read(double maxWait, std::string& in) override { return ReadUntilRoom(maxWait, 0, in); }
  bool ReadUntilRoom(double maxWait, size_t room, std::string& in) override;
  bool Write(std::string_view bytes) override;
  size_t Unsent() const override { return queued_.size() - sent_; }
  double StalledFor() const override { return stalled_ ? writeStall_ : 0; }
  bool gone() const { return gone_; }

  // Output that makes no progress for this long means a dead link.
  static constexpr double kWriteStall = 30;

 private:
  bool Gone();
  // Writes what the descriptor takes now; false once the link is dead.
  bool Push();
  void Lost() { gone_ = true; }

  int inFd_;
  int outFd_;
  UniqueFd ownOut_;  // the door's own non-blocking opening of outFd_, if any
  int writeFd_;      // ownOut_ or outFd_
  bool telnet_;
  double writeStall_;
  SteadyClock steady_;
  Clock& clock_;  // steady_ or the test's
  bool outIsSocket_;
  bool gone_ = false;
  bool stalled_ = false;
  TelnetReader telnetIn_;
  std::string queued_;  // output not yet taken, from sent_ on
  size_t sent_ = 0;
  double lastProgress_ = 0;  // when queued output last moved (monotonic)
};

// True when `fd` is an open socket of this process.
bool IsOpenSocket(int fd);

// The stall limit: kWriteStall, or the seconds in ZVL_TEST_WRITE_STALL
// (a test's way to see the limit work without waiting half a minute).
double WriteStallLimit();

}  // namespace zvl
