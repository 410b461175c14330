#include "kit/telnet.h"

namespace zvl {
namespace {

constexpr unsigned char kIac = 255;
constexpr unsigned char kSe = 240;
constexpr unsigned char kSb = 250;
constexpr unsigned char kWill = 251;
constexpr unsigned char kDont = 254;

}  // namespace

void TelnetReader::Feed(std::string_view wire, std::string& data) {
  for (char c : wire) {
    const auto b = static_cast<unsigned char>(c);
    switch (state_) {
      case State::Data:
        if (b == kIac) {
          state_ = State::Iac;
        } else {
          data += c;
        }
        break;
      case State::Iac:
        if (b == kIac) {
          data += c;  // IAC IAC: a data byte 255
          state_ = State::Data;
        } else if (b >= kWill && b <= kDont) {
          state_ = State::Option;  // WILL, WON'T, DO, DON'T take one more byte
        } else if (b == kSb) {
          state_ = State::Sub;
        } else {
          state_ = State::Data;  // NOP, AYT, GA, a stray SE, ...
        }
        break;
      case State::Option:
        state_ = State::Data;
        break;
      case State::Sub:
        // Subnegotiation (window size, terminal type) is not used.
        if (b == kIac) state_ = State::SubIac;
        break;
      case State::SubIac:
        state_ = (b == kSe) ? State::Data : State::Sub;
        break;
    }
  }
}

std::string TelnetEscape(std::string_view data) {
  std::string out;
  out.reserve(data.size());
  for (char c : data) {
    out += c;
    if (static_cast<unsigned char>(c) == kIac) out += c;
  }
  return out;
}

}  // namespace zvl
