#pragma once

#include <array>
#include <cstdint>

#include "directory/records.h"

namespace zvl {

// Record numbers in showing order, addressed 1 to 5000 (entry 0 unused).
constexpr int kOrderSize = kMaxRecords;
using RecordOrder = std::array<int16_t, kOrderSize + 1>;

}  // namespace zvl
