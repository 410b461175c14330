#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/record_order.h"
#include "directory/orders.h"

namespace zvl {

struct Door;

// The record number an entry names: blanks are skipped wherever they stand,
// digits are read up to the first other byte; no digit reads as 0. Inline,
// so that over an entry of known length the loop unrolls.
inline int16_t ReadIndexEntry(std::string_view entry) {
  int value = 0;
  for (const char c : entry) {
    if (c == ' ') continue;
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return static_cast<int16_t>(value);
}

// Loads a sort index into `order` (entries 1..count) and returns the count.
// The count is the length over 4 rounded to the nearest entry: a 3-byte
// tail counts (its missing byte reads as a blank), a 2-byte one does not.
// An index longer than the order keeps its first kOrderSize entries; one of
// more than 32767 entries does not fit the count and is a failure. A
// missing or unreadable file goes to the active error route; 0 when the
// route skipped the failure.
int16_t LoadIndex(Door& door, const std::string& name, RecordOrder& order);
// Closes the index channel; nothing happens when it is closed.
void CloseIndexChannel(Door& door);

}  // namespace zvl
