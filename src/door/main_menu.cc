/*
 * Draws the main menu, waits for an item number and turns it into the id of the next screen. It
 * runs no other screen itself; the id goes back to the caller.
 */
#include <array>
#include <string>
#include <string_view>

#include "core/choice_value.h"
#include "core/door.h"
#include "core/screen_text.h"
#include "core/wait_for_choice.h"
#include "door/screens.h"

namespace zvl {
namespace {

// 27 characters each, so the centred items line up.
constexpr std::array<std::string_view, 5> kItems = {
    "(1) Zolvane State List Menu", "(2) Zolvane Hub List Menu  ", "(3) The Help Menu          ",
    "(4) Turn Color ON/OFF      ", "(5) Return To Calling BBS  ",
};

void DrawMainMenu(Door& door) {
  DoorKit& kit = door.kit;
  StartScreen(door);
  kit.textColor = 7;
  kit.outText = "Zolvane List Main Menu";
  ShowCentredLineGap(door);
  for (size_t i = 0; i < kItems.size(); ++i) {
    kit.outText = kItems[i];
    if (i + 1 < kItems.size()) {
      ShowCentredLine(door);
    } else {
      ShowCentredLineGap(door);
    }
  }
  kit.textColor = 7;
  kit.outText = "Press Choice  (1 to 5) ";
  ShowCentredLine(door);
  EndLineGap(door);
  ShowTimeLeftPrompt(door);
}

}  // namespace

ScreenId MainMenu(Door& door) {
  DrawMainMenu(door);
  const int item = WaitForChoice(door, [](const std::string& key) {
    return ItemChosen(DigitValue(key), static_cast<int>(kItems.size()));
  });
  switch (item) {
    case 1:
      return ScreenId::StateMenu;
    case 2:
      return ScreenId::HubMenu;
    case 3:
      // Set before leaving, because the help menu's last item returns the screen that helpReturn
      // names.
      door.helpReturn = ScreenId::MainMenu;
      return ScreenId::HelpMenu;
    case 4:
      ToggleColor(door);
      // Naming this same screen draws the menu again, with the flipped setting in force.
      return ScreenId::MainMenu;
    // Item 5 lands here; the caller must still confirm.
    default:
      return ScreenId::ConfirmExit;
  }
}

}  // namespace zvl
