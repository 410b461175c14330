#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browse/list_by_options.h"
#include "core/choice_value.h"
#include "core/door.h"
#include "core/screen_text.h"
#include "core/wait_for_choice.h"
#include "data/record_files.h"
#include "directory/orders.h"
#include "door/screens.h"

namespace zvl {
namespace {

// Everything in which the two list menus differ beyond their lists'
// orders, whose items come first.
struct ListMenu {
  List list;
  int Door::*dataOk;
  ScreenId self;
  ScreenId other;
  std::string_view title;
  // The items after the orders: the other list, help, colour, main menu.
  std::array<std::string_view, 4> rest;
};

constexpr ListMenu kStateMenu = {
    List::State,
    &Door::stateDataOk,
    ScreenId::StateMenu,
    ScreenId::HubMenu,
    "Zolvane State List Menu",
    {"Zolvane Hub List Menu", "The Help Menu", "Turn Color ON/OFF", "Return to Main Menu"},
};

constexpr ListMenu kHubMenu = {
    List::Hub,
    &Door::hubDataOk,
    ScreenId::HubMenu,
    ScreenId::StateMenu,
    "Zolvane Hub List Menu",
    {"Zolvane State List Menu", "The Help Menu", "Turn Color ON/OFF", "Return to Main Menu"},
};

// An item's letter, A for the first; the keys A to Z in either case.
constexpr char ItemLetter(int item) { return static_cast<char>('A' + item - 1); }
static_assert(OrderCount(List::State) + kStateMenu.rest.size() <= 26 &&
              OrderCount(List::Hub) + kHubMenu.rest.size() <= 26);

// A letter's item number: A to Z in either case give 1 to 26; every other
// key gives a number outside the menu.
int ItemNumber(const std::string& choice) {
  if (choice.empty()) return 0;
  int c = static_cast<unsigned char>(choice[0]);
  // Folds lower case: 'b' is 98, becomes 66 and gives 2. Other bytes miss the menus: '{' (123)
  // gives 27 and '1' (49) gives -15.
  if (c > 90) c -= 32;
  return c - 64;
}

// The menu's items, "(A) List By State" and on, each padded to the longest
// so that, centred one by one, they line up.
std::vector<std::string> Items(const ListMenu& menu) {
  std::vector<std::string_view> labels;
  for (const ListByOrder& order : OrdersOf(menu.list)) labels.push_back(order.menuLabel);
  labels.insert(labels.end(), menu.rest.begin(), menu.rest.end());
  std::vector<std::string> items;
  size_t width = 0;
  for (const std::string_view label : labels) {
    items.push_back(std::string("(") + ItemLetter(static_cast<int>(items.size()) + 1) + ") " +
                    std::string(label));
    width = std::max(width, items.back().size());
  }
  for (std::string& item : items) item.resize(width, ' ');
  return items;
}

ScreenId RunListMenu(Door& door, const ListMenu& menu) {
  DoorKit& kit = door.kit;
  StartScreen(door);
  if (door.*menu.dataOk == 0) return ShowNoDataNotice(door);
  kit.textColor = 7;
  kit.outText = menu.title;
  ShowCentredLineGap(door);
  const std::vector<std::string> items = Items(menu);
  for (size_t i = 0; i < items.size(); ++i) {
    kit.outText = items[i];
    if (i + 1 < items.size()) {
      ShowCentredLine(door);
    } else {
      ShowCentredLineGap(door);
    }
  }
  const int count = static_cast<int>(items.size());
  kit.textColor = 7;
  kit.outText = std::string("Press Choice  (A to ") + ItemLetter(count) + ") ";
  ShowCentredLine(door);
  EndLineGap(door);
  ShowTimeLeftPrompt(door);

  const int item = WaitForChoice(
      door, [&](const std::string& key) { return ItemChosen(ItemNumber(key), count); });
  const int n = OrderCount(menu.list);
  if (item <= n) {
    door.option = &ListOptionFor(menu.list, item);
    door.optionNumber = item;
    return ScreenId::ListOption;
  }
  switch (item - n) {
    case 1:
      return menu.other;
    case 2:
      door.helpReturn = menu.self;
      return ScreenId::HelpMenu;
    case 3:
      ToggleColor(door);
      return menu.self;
    default:
      return ScreenId::MainMenu;
  }
}

}  // namespace

ScreenId StateListMenu(Door& door) { return RunListMenu(door, kStateMenu); }
ScreenId HubListMenu(Door& door) { return RunListMenu(door, kHubMenu); }

}  // namespace zvl
