#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zvl {

// The byte stream to and from the caller. Bytes are the caller's own: any
// telnet framing is removed on the way in and added on the way out by the
// channel itself.
class Channel {
 public:
  virtual ~Channel() = default;
  // Waits at most `maxWait` seconds for input and appends whatever arrived to
  // `in` (possibly nothing); meanwhile sends queued output as the caller
  // takes it. Returns false once the caller is gone, which includes output
  // that made no progress for the channel's stall limit.
  virtual bool Read(double maxWait, std::string& in) = 0;
  // As Read, and returns as well as soon as fewer than `room` bytes are left
  // unsent: a writer that waits for room goes on the moment it has some.
  // A channel that queues nothing has room at once.
  virtual bool ReadUntilRoom(double maxWait, size_t /*room*/, std::string& in) {
    return Read(maxWait, in);
  }
  // Sends `bytes`, or queues what the caller does not take at once (Read
  // sends the rest); never waits for a caller who stopped reading. Returns
  // false once the caller is gone.
  virtual bool Write(std::string_view bytes) = 0;
  // Bytes queued and not yet taken by the caller.
  virtual size_t Unsent() const { return 0; }
  // The stall limit that ended the link, or 0 when it did not end that way.
  virtual double StalledFor() const { return 0; }
};

}  // namespace zvl
