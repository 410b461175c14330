/*
 * Asks the caller to confirm leaving and turns the answer into the next screen. The prompt is
 * drawn once; then the loop reads choices until Y or N comes, with an idle check after each one
 * that is neither.
 */
#include <string>

#include "core/door.h"
#include "core/screen_text.h"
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
  StartWaiting(door);
  for (;;) {
    kit.KitGetChoice();
    // Counts before the answer is judged, so a wrong key still marks the caller as active.
    if (!kit.choiceText.empty()) NoteActivity(door);
    if (kit.choiceText == "Y" || kit.choiceText == "y") return ScreenId::GoodBye;
    if (kit.choiceText == "N" || kit.choiceText == "n") return ScreenId::MainMenu;
    CheckIdle(door);
  }
}

}  // namespace zvl
