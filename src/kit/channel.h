#pragma once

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
  // `in` (possibly nothing). Returns false once the caller is gone.
  virtual bool Read(double maxWait, std::string& in) = 0;
  // Sends all of `bytes`. Returns false once the caller is gone.
  virtual bool Write(std::string_view bytes) = 0;
};

}  // namespace zvl
