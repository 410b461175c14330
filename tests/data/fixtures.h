#pragma once

// Small directory files made by tests.

#include <string>
#include <string_view>
#include <vector>

namespace zvl::testing {

inline std::string Pad(std::string_view text, size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

struct StateFields {
  std::string_view state = {}, city = {}, hubId = {}, nodeId = {}, bbsName = {}, phoneNumber = {},
                   sysopName = {};
};

// One 126-byte STATE.DAT record; the unread tail is '#' so a test sees if
// it ever reaches the screen.
inline std::string StateBytes(const StateFields& f) {
  return Pad(f.state, 5) + Pad(f.city, 15) + Pad(f.hubId, 8) + Pad(f.nodeId, 8) +
         Pad(f.bbsName, 30) + Pad(f.phoneNumber, 14) + Pad(f.sysopName, 29) + std::string(17, '#');
}

struct HubFields {
  std::string_view hubId = {}, nodeId = {}, bbsName = {}, phoneNumber = {}, baudRate = {},
                   sysopName = {};
};

// One 103-byte HUB.DAT record, unread tail '#'.
inline std::string HubBytes(const HubFields& f) {
  return Pad(f.hubId, 8) + Pad(f.nodeId, 8) + Pad(f.bbsName, 30) + Pad(f.phoneNumber, 14) +
         Pad(f.baudRate, 10) + Pad(f.sysopName, 29) + std::string(4, '#');
}

// Index entries, each a number right-aligned in 4 bytes.
inline std::string IndexBytes(const std::vector<int>& numbers) {
  std::string bytes;
  for (const int n : numbers) {
    const std::string digits = std::to_string(n);
    bytes += std::string(4 - digits.size(), ' ') + digits;
  }
  return bytes;
}

}  // namespace zvl::testing
