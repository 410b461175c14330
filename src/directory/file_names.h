#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "directory/orders.h"
#include "directory/records.h"

namespace zvl {

// The files of a directory: the record files, then each order's sort index,
// in the orders' order.
inline constexpr auto kDataFileNames = [] {
  std::array<std::string_view, kLayouts.size() + kListByOrders.size()> names{};
  size_t n = 0;
  for (const RecordLayout* layout : kLayouts) names[n++] = layout->file;
  for (const ListByOrder& order : kListByOrders) names[n++] = order.indexFile;
  return names;
}();

}  // namespace zvl
