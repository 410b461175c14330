#pragma once

#include <string>
#include <string_view>

namespace zvl {

// Strips telnet commands (RFC 854) from what a socket delivers. State is
// kept between calls, so a command split across reads is still removed
// whole; none of its bytes ever reaches the key decoder.
class TelnetReader {
 public:
  // Appends the data bytes of `wire` to `data`.
  void Feed(std::string_view wire, std::string& data);

 private:
  enum class State { Data, Iac, Option, Sub, SubIac };
  State state_ = State::Data;
};

// `data` as telnet sends it: every byte 255 doubled.
std::string TelnetEscape(std::string_view data);

}  // namespace zvl
