#pragma once

#include <array>
#include <string_view>

namespace zvldata {

// The eight values of one BBS, in the order of the header row we write.
enum class Field { State, City, HubId, NodeId, BbsName, Phone, Baud, Sysop };
constexpr int kFieldCount = 8;

struct FieldInfo {
  Field field;
  std::string_view column;  // header name in NODES.csv
  std::string_view label;   // how messages name it
  int width;                // bytes in the record (the same in both files)
};

constexpr std::array<FieldInfo, kFieldCount> kFields = {{
    {Field::State, "state", "State", 5},
    {Field::City, "city", "City", 15},
    {Field::HubId, "hub_id", "Hub ID", 8},
    {Field::NodeId, "node_id", "Node ID", 8},
    {Field::BbsName, "bbs_name", "BBS Name", 30},
    {Field::Phone, "phone", "Phone Number", 14},
    {Field::Baud, "baud", "Baud Rate", 10},
    {Field::Sysop, "sysop", "Sysop Name", 29},
}};

constexpr const FieldInfo& InfoOf(Field f) { return kFields[static_cast<int>(f)]; }

enum class List { State, Hub };

struct Slot {
  Field field;
  int offset;
};

// Where each value sits in a record. The bytes from unreadOffset to the end
// are not read by the door; we always write blanks there.
struct RecordLayout {
  List list;
  std::string_view file;
  std::string_view listName;  // "State" or "Hub", for messages
  int length;
  int slotCount;
  std::array<Slot, 7> slots;
  int unreadOffset;
};

constexpr RecordLayout kStateLayout = {List::State,
                                       "STATE.DAT",
                                       "State",
                                       126,
                                       7,
                                       {{{Field::State, 0},
                                         {Field::City, 5},
                                         {Field::HubId, 20},
                                         {Field::NodeId, 28},
                                         {Field::BbsName, 36},
                                         {Field::Phone, 66},
                                         {Field::Sysop, 80}}},
                                       109};

constexpr RecordLayout kHubLayout = {List::Hub,
                                     "HUB.DAT",
                                     "Hub",
                                     103,
                                     6,
                                     {{{Field::HubId, 0},
                                       {Field::NodeId, 8},
                                       {Field::BbsName, 16},
                                       {Field::Phone, 46},
                                       {Field::Baud, 60},
                                       {Field::Sysop, 70}}},
                                     99};

constexpr const RecordLayout& LayoutOf(List list) {
  return list == List::State ? kStateLayout : kHubLayout;
}

// One sort index: its file, the list it orders and the field it orders by.
struct IndexInfo {
  std::string_view file;
  List list;
  Field field;
};

constexpr std::array<IndexInfo, 11> kIndexes = {{
    {"STATE.SDX", List::State, Field::State},
    {"CITY.SDX", List::State, Field::City},
    {"HUB.SDX", List::State, Field::HubId},
    {"NODEID.SDX", List::State, Field::NodeId},
    {"BBSNAME.SDX", List::State, Field::BbsName},
    {"PHONE.SDX", List::State, Field::Phone},
    {"HUB.HDX", List::Hub, Field::HubId},
    {"NODEID.HDX", List::Hub, Field::NodeId},
    {"BBSNAME.HDX", List::Hub, Field::BbsName},
    {"PHONE.HDX", List::Hub, Field::Phone},
    {"BAUD.HDX", List::Hub, Field::Baud},
}};

constexpr int kIndexEntryLength = 4;
// A list holds at most this many records (the door's record order size).
constexpr int kMaxRecords = 5000;

}  // namespace zvldata
