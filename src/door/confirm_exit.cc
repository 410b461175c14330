/*
 * Asks the caller to confirm leaving and turns the answer into the next screen: the good-bye on Y,
 * the main menu on N.
 */
#include <optional>
#include <string>

#include "core/door.h"
#include "core/screen_text.h"
#include "core/wait_for_choice.h"
#include "door/screens.h"

namespace zvl {

ScreenId ConfirmExit(Door& door) {
  DoorKit& kit = door.kit;
  // Under the main menu: the first line end closes its prompt line.
  for (int i = 0; i < 3; ++i) kit.KitShowLine();
  kit.textColor = 1;
  kit.outText = std::string(18, ' ') + "Are you sure you want to exit ";
  kit.KitShowInline();
  kit.textColor = 7;
  kit.outText = kit.doorTitle;
  kit.KitShowInline();
  kit.textColor = 1;
  kit.outText = "?";
  kit.KitShowLine();
  kit.KitShowLine();
  kit.textColor = 2;
  kit.attrFlag = 1;
  kit.centreNext = 1;
  kit.outText = "Press (Y) or (N)";
  kit.KitShow();
  // Either letter case counts. Any other key gives nullopt, which is no answer, so a stray key
  // neither ends the visit nor goes back.
  const bool yes = WaitForChoice(door, [](const std::string& key) -> std::optional<bool> {
    if (key == "Y" || key == "y") return true;
    if (key == "N" || key == "n") return false;
    return std::nullopt;
  });
  return yes ? ScreenId::GoodBye : ScreenId::MainMenu;
}

}  // namespace zvl
