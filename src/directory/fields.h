#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace zvl {

// The eight values of one BBS, in the order of NODES.csv's columns.
enum class Field { State, City, HubId, NodeId, BbsName, PhoneNumber, BaudRate, SysopName };

struct FieldInfo {
  Field field;
  std::string_view column;  // its column in NODES.csv
  std::string_view name;    // how the list header and messages name it
  int width;                // its bytes in a record, the same in both files
};

inline constexpr auto kFields = std::to_array<FieldInfo>({
    {Field::State, "state", "State", 5},
    {Field::City, "city", "City", 15},
    {Field::HubId, "hub_id", "Hub ID", 8},
    {Field::NodeId, "node_id", "Node ID", 8},
    {Field::BbsName, "bbs_name", "BBS Name", 30},
    {Field::PhoneNumber, "phone", "Phone Number", 14},
    {Field::BaudRate, "baud", "Baud Rate", 10},
    {Field::SysopName, "sysop", "Sysop Name", 29},
});
inline constexpr int kFieldCount = static_cast<int>(kFields.size());

constexpr const FieldInfo& InfoOf(Field field) { return kFields[static_cast<size_t>(field)]; }
constexpr int WidthOf(Field field) { return InfoOf(field).width; }

// A field's row stands at its place in the enum, so InfoOf needs no search.
static_assert([] {
  for (size_t i = 0; i < kFields.size(); ++i) {
    if (static_cast<size_t>(kFields[i].field) != i) return false;
  }
  return true;
}());

}  // namespace zvl
