#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "directory/internet.h"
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

// Every file of one generation of a directory: the data files, then the
// address file, which a directory without addresses lacks.
inline constexpr auto kDirectoryFileNames = [] {
  std::array<std::string_view, kDataFileNames.size() + 1> names{};
  size_t n = 0;
  for (const std::string_view name : kDataFileNames) names[n++] = name;
  names[n++] = kInternetFile;
  return names;
}();

}  // namespace zvl
