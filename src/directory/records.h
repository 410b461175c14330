#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "directory/fields.h"

namespace zvl {

// The directory's two lists, each a file of fixed-length records.
enum class List { State, Hub };

// Where a field sits in a record, and the label the record screen gives it.
struct Slot {
  Field field;
  int offset;
  std::string_view label;
};

// One record file: no header, record k at (k - 1) x length, every field
// fixed-width text. The bytes from unreadOffset to the end of a record are
// read by nobody; they are written blank.
struct RecordLayout {
  List list;
  std::string_view name;         // "State", "Hub": the list, in messages and titles
  std::string_view file;         // the record file
  std::string_view indexEnding;  // how the names of its sort indexes end
  int length;
  std::span<const Slot> slots;  // in record order
  int unreadOffset;
};

inline constexpr auto kStateSlots = std::to_array<Slot>({
    {Field::State, 0, "State"},
    {Field::City, 5, "City"},
    {Field::HubId, 20, "Hub ID"},
    {Field::NodeId, 28, "Node ID"},
    {Field::BbsName, 36, "BBS Name"},
    {Field::PhoneNumber, 66, "Phone Number"},
    {Field::SysopName, 80, "Sysop Name"},
});

inline constexpr auto kHubSlots = std::to_array<Slot>({
    {Field::HubId, 0, "HUB"},
    {Field::NodeId, 8, "Node ID"},
    {Field::BbsName, 16, "BBS Name"},
    {Field::PhoneNumber, 46, "Phone Number"},
    {Field::BaudRate, 60, "Baud"},
    {Field::SysopName, 70, "Sysop Name"},
});

inline constexpr RecordLayout kStateLayout = {List::State, "State",     "STATE.DAT", ".SDX",
                                              126,         kStateSlots, 109};
inline constexpr RecordLayout kHubLayout = {List::Hub, "Hub",     "HUB.DAT", ".HDX",
                                            103,       kHubSlots, 99};

// Both lists, State first: the order of their files in a directory.
inline constexpr std::array<const RecordLayout*, 2> kLayouts = {&kStateLayout, &kHubLayout};

constexpr const RecordLayout& LayoutOf(List list) {
  return list == List::State ? kStateLayout : kHubLayout;
}

// A list holds at most this many records: the door's orders hold no more.
inline constexpr int kMaxRecords = 5000;

// A field's bytes in a record; width 0 when the record has no such field.
struct FieldPlace {
  size_t offset = 0;
  size_t width = 0;
};

constexpr FieldPlace PlaceOf(const RecordLayout& layout, Field field) {
  for (const Slot& slot : layout.slots) {
    if (slot.field == field) {
      return {static_cast<size_t>(slot.offset), static_cast<size_t>(WidthOf(field))};
    }
  }
  return {};
}

// The fields lie one after another from the record's first byte up to its
// unread tail, which ends the record.
constexpr bool FieldsFillRecord(const RecordLayout& layout) {
  int at = 0;
  for (const Slot& slot : layout.slots) {
    if (slot.offset != at) return false;
    at += WidthOf(slot.field);
  }
  return at == layout.unreadOffset && layout.unreadOffset <= layout.length;
}
static_assert(FieldsFillRecord(kStateLayout) && FieldsFillRecord(kHubLayout));

}  // namespace zvl
