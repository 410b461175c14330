#pragma once

#include <cstdint>
#include <string>

#include "data/record_order.h"

namespace zvl {

struct Door;

// Loads a sort index into `order` (entries 1..count) and returns the count.
int16_t LoadIndex(Door& door, const std::string& name, RecordOrder& order);
// Closes the index channel; nothing happens when it is closed.
void CloseIndexChannel(Door& door);

}  // namespace zvl
