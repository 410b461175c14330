#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "directory/fields.h"
#include "directory/key_case.h"
#include "directory/match_rule.h"
#include "directory/records.h"

namespace zvl {

// One way of listing a list, "List By ...": the sort index that orders the
// list by a field, how a search by that field compares, and what the door
// says of it.
struct ListByOrder {
  List list;
  Field field;                 // what the index orders by and a search tests
  std::string_view indexFile;  // the sort index
  KeyCase keyCase;
  MatchRule matchRule;
  // What the door shows of it, exactly, trailing blanks included: the list
  // menu's item after "(A) ", the sub-menu's second and third lines, the
  // line above the entry box, and its name in the help screen's list.
  std::string_view menuLabel;
  std::string_view pickText;
  std::string_view returnText;
  std::string_view promptText;
  std::string_view helpName;
};

inline constexpr std::string_view kReturnToMenu = "(3)=Return To Menu";

// Each list's orders in its menu's order, the State list's first.
inline constexpr auto kListByOrders = std::to_array<ListByOrder>({
    {List::State, Field::State, "STATE.SDX", KeyCase::UpperKey, MatchRule::Prefix, "List By State",
     "(2)=Pick A Specific State", kReturnToMenu,
     "Type in desired State, leave blank to exit, and Press (ENTER)", "State"},
    {List::State, Field::City, "CITY.SDX", KeyCase::UpperForCompare, MatchRule::Prefix,
     "List By City", "(2)=Pick A Specific City", kReturnToMenu,
     "Type in desired City, leave blank to exit, and Press (ENTER)", "City"},
    {List::State, Field::HubId, "HUB.SDX", KeyCase::UpperKey, MatchRule::Prefix, "List By Hub ID",
     "(2)=Pick A Specific Hub ID", kReturnToMenu,
     "Type in desired Hub ID, leave blank to exit, and Press (ENTER) ", "Hub ID"},
    {List::State, Field::NodeId, "NODEID.SDX", KeyCase::UpperKey, MatchRule::Prefix,
     "List By Node ID", "(2)=Pick A Specific Node ID", kReturnToMenu,
     "Type in desired Node ID, leave blank to exit, and Press (ENTER) ", "Node ID"},
    {List::State, Field::BbsName, "BBSNAME.SDX", KeyCase::UpperForCompare, MatchRule::Prefix,
     "List By BBS Name", "(2)=Pick A Specific BBS Name", "(3)=Return to Menu",
     "Type in desired BBS Name, leave blank to exit, and Press (ENTER)", "BBS Name"},
    {List::State, Field::PhoneNumber, "PHONE.SDX", KeyCase::AsTyped, MatchRule::PhonePrefix,
     "List By Phone Number", "(2)=Pick A Specific Area Code", kReturnToMenu,
     "Type in desired Phone Number, leave blank to exit, and Press (ENTER)", "Phone Number"},
    {List::Hub, Field::HubId, "HUB.HDX", KeyCase::UpperKey, MatchRule::Prefix, "List By Hub ID",
     "(2)=Pick A Specific Hub ID", kReturnToMenu,
     "Type in desired Hub ID, leave blank to exit, and Press (ENTER)", "Hub"},
    {List::Hub, Field::NodeId, "NODEID.HDX", KeyCase::UpperKey, MatchRule::Prefix, "List Node ID",
     "(2)=Pick A Specific Node ID", kReturnToMenu,
     "Type in desired Node ID, leave blank to exit, and Press (ENTER)", "Node ID"},
    {List::Hub, Field::BbsName, "BBSNAME.HDX", KeyCase::UpperForCompare, MatchRule::Prefix,
     "List By BBS Name", "(2)=Pick A Specific BBS Name", kReturnToMenu,
     "Type in desired BBS Name, leave blank to exit, and Press (ENTER)", "BBS Name"},
    {List::Hub, Field::PhoneNumber, "PHONE.HDX", KeyCase::AsTyped, MatchRule::PhonePrefix,
     "List By Phone Number", "(2)=Pick A Specific Phone Number", kReturnToMenu,
     "Type in desired Phone Number, leave blank to exit, and Press (ENTER)", "Phone Number"},
    {List::Hub, Field::BaudRate, "BAUD.HDX", KeyCase::AsTyped, MatchRule::Prefix,
     "List By Baud Rate", "(2)=Pick A Specific Baud Rate", kReturnToMenu,
     "Type in desired Baud Rate, leave blank to exit, and Press (ENTER)", "Baud Rate"},
});

// Bytes in one entry of a sort index: a record number in decimal text,
// blank-padded.
inline constexpr int kIndexEntryLength = 4;

// The orders of `list`, in its menu's order.
constexpr std::span<const ListByOrder> OrdersOf(List list) {
  size_t first = 0;
  while (first < kListByOrders.size() && kListByOrders[first].list != list) ++first;
  size_t end = first;
  while (end < kListByOrders.size() && kListByOrders[end].list == list) ++end;
  return std::span<const ListByOrder>(kListByOrders).subspan(first, end - first);
}

constexpr int OrderCount(List list) { return static_cast<int>(OrdersOf(list).size()); }

// What the rows must hold for the door and zvldata to read them alike: each
// list's orders together, State first; a field of the list's records; an
// index named for its list, and no index twice; the sub-menu lines numbered
// as the sub-menu reads its keys.
constexpr bool OrdersAreSound() {
  if (OrderCount(List::State) + OrderCount(List::Hub) != static_cast<int>(kListByOrders.size()) ||
      kListByOrders.front().list != List::State) {
    return false;
  }
  for (size_t i = 0; i < kListByOrders.size(); ++i) {
    const ListByOrder& order = kListByOrders[i];
    const RecordLayout& layout = LayoutOf(order.list);
    if (PlaceOf(layout, order.field).width == 0 || !order.indexFile.ends_with(layout.indexEnding) ||
        !order.pickText.starts_with("(2)=") || !order.returnText.starts_with("(3)=")) {
      return false;
    }
    for (size_t j = 0; j < i; ++j) {
      if (kListByOrders[j].indexFile == order.indexFile) return false;
    }
  }
  return true;
}
static_assert(OrdersAreSound());

}  // namespace zvl
