#pragma once

#include <cstdint>
#include <string_view>

#include "browse/list_by_options.h"

namespace zvl {

struct Door;

// Scans the option's record file from record 1 to its last and writes the
// numbers of the matching records, ascending, into entries 1..n of the
// list's order (at most its size); sets searchKey and compareKey, leaves the
// data channel closed and returns n.
int16_t SearchRecords(Door& door, const ListOption& option, std::string_view searchText);

}  // namespace zvl
