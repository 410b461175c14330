/*
 * Draws the state and hub list menus with one routine and turns a key into the next screen. A
 * table per menu holds what differs between them. The list options take the first item numbers and
 * leave their choice in the door for the option screen to pick up; the four fixed entries follow
 * them.
 */
#include <array>
#include <string>
#include <string_view>

#include "browse/list_options.h"
#include "core/door.h"
#include "core/screen_text.h"
#include "data/record_files.h"
#include "door/screens.h"

namespace zvl {
namespace {

// Everything in which the two list menus differ. Keys after the options:
// the other list, help, colour, main menu.
struct ListMenu {
  ListKind list;
  // A pointer to the member, not to a value, so a constant table works with whichever Door is
  // passed in.
  int Door::*dataOk;
  ScreenId self;
  ScreenId other;
  std::string_view title;
  // Must agree with the items: the loop takes the fixed entries as optionCount + 1 to + 4, so
  // itemCount is 6 + 4 = 10 for states and 5 + 4 = 9 for hubs.
  int optionCount;
  std::array<std::string_view, 10> items;  // one length per menu, so they line up
  int itemCount;
  std::string_view prompt;
};

constexpr ListMenu kStateMenu = {
    ListKind::State,
    &Door::stateDataOk,
    ScreenId::StateMenu,
    ScreenId::HubMenu,
    "Zolvane State List Menu",
    6,
    {"(A) List By State        ", "(B) List By City         ", "(C) List By Hub ID       ",
     "(D) List By Node ID      ", "(E) List By BBS Name     ", "(F) List By Phone Number ",
     "(G) Zolvane Hub List Menu", "(H) The Help Menu        ", "(I) Turn Color ON/OFF    ",
     "(J) Return to Main Menu  "},
    10,
    "Press Choice  (A to J) ",
};

constexpr ListMenu kHubMenu = {
    ListKind::Hub,
    &Door::hubDataOk,
    ScreenId::HubMenu,
    ScreenId::StateMenu,
    "Zolvane Hub List Menu",
    5,
    {"(A) List By Hub ID         ", "(B) List Node ID           ", "(C) List By BBS Name       ",
     "(D) List By Phone Number   ", "(E) List By Baud Rate      ", "(F) Zolvane State List Menu",
     "(G) The Help Menu          ", "(H) Turn Color ON/OFF      ", "(I) Return to Main Menu    ",
     ""},
    9,
    "Press Choice  (A to I) ",
};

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

ScreenId RunListMenu(Door& door, const ListMenu& menu) {
  DoorKit& kit = door.kit;
  StartScreen(door);
  if (door.*menu.dataOk == 0) return ShowNoDataNotice(door);
  kit.textColor = 7;
  kit.outText = menu.title;
  ShowCentredLineGap(door);
  for (int i = 0; i < menu.itemCount; ++i) {
    kit.outText = menu.items[static_cast<size_t>(i)];
    if (i + 1 < menu.itemCount) {
      ShowCentredLine(door);
    } else {
      ShowCentredLineGap(door);
    }
  }
  kit.textColor = 7;
  kit.outText = menu.prompt;
  ShowCentredLine(door);
  EndLineGap(door);
  ShowTimeLeftPrompt(door);
  StartWaiting(door);

  const int n = menu.optionCount;
  for (;;) {
    kit.KitGetChoice();
    int item = 0;
    if (!kit.choiceText.empty()) {
      NoteActivity(door);
      item = ItemNumber(kit.choiceText);
    }
    if (item >= 1 && item <= n) {
      // The address is kept after this function returns, so ListOptionFor must refer to an entry
      // that outlives the call.
      door.option = &ListOptionFor(menu.list, item);
      door.optionNumber = item;
      return ScreenId::ListOption;
    }
    if (item == n + 1) return menu.other;
    if (item == n + 2) {
      // Stored before leaving, because the help screen is shared and needs to know which menu to
      // go back to.
      door.helpReturn = menu.self;
      return ScreenId::HelpMenu;
    }
    if (item == n + 3) {
      ToggleColor(door);
      // Returning the menu's own id has it drawn again from the start, under the new colour
      // setting.
      return menu.self;
    }
    if (item == n + 4) return ScreenId::MainMenu;
    CheckIdle(door);
  }
}

}  // namespace

ScreenId StateListMenu(Door& door) { return RunListMenu(door, kStateMenu); }
ScreenId HubListMenu(Door& door) { return RunListMenu(door, kHubMenu); }

}  // namespace zvl
