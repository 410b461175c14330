#pragma once

#include <string>

#include "kit/channel.h"
#include "kit/clock.h"

namespace zvl {

// What the caller's terminal said about its character set.
struct CharsetAnswer {
  bool answered = false;  // it reported its cursor both times, one row
  bool utf8 = false;      // it drew C3 A9 as one character
  bool gone = false;      // the caller left while we asked
  std::string typed;      // bytes the caller typed meanwhile, in order
};

// Asks the terminal where its cursor is before and after writing é as UTF-8
// (C3 A9): a UTF-8 terminal has moved one column, a CP437 terminal two (it
// draws the bytes as two characters). What was drawn is blanked again and the
// cursor put back. Waits at most kCharsetProbeWait on `clock` for the two
// answers; without them the answer is CP437. For a terminal that understands
// ANSI, reached without a translating host in between.
CharsetAnswer ProbeCharset(Channel& channel, Clock& clock);

inline constexpr double kCharsetProbeWait = 0.5;

}  // namespace zvl
