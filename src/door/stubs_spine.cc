// Placeholders until the door's spine lands; each is replaced by its own file.
#include "door/database_error.h"
#include "door/door.h"
#include "door/error_route.h"
#include "door/good_bye.h"
#include "door/screen_text.h"
#include "door/screens.h"
#include "help/help_menu.h"

namespace zvl {

void StartUp(Door& door) {
  DoorKit& kit = door.kit;
  kit.KitOpenDoor();
  if (!kit.callerName1.empty() && !kit.callerName2.empty()) {
    kit.userName = kit.callerName1;
    kit.userName2 = kit.callerName2;
  }
  door.stateOrder = std::make_unique<RecordOrder>();
  door.hubOrder = std::make_unique<RecordOrder>();
  for (int i = 0; i < 3; ++i) kit.KitShowLine();
  kit.textColor = 1;
  kit.outText = std::string(20, ' ') + "\x03" + "  M A R L O W E N   S O F T W A R E  " + "\x03";
  kit.KitShowLine();
  kit.KitDelay(3);
}

ScreenId MainMenu(Door& door) {
  DoorKit& kit = door.kit;
  StartScreen(door);
  kit.textColor = 7;
  kit.outText = "Zolvane List Main Menu";
  ShowCentredLineGap(door);
  kit.outText = "Press Choice  (1 to 5) ";
  ShowCentredLine(door);
  EndLineGap(door);
  ShowTimeLeftPrompt(door);
  for (;;) {
    kit.KitGetChoice();
    if (kit.choiceText != "5") continue;
    kit.KitShowLine();
    kit.outText = "Press (Y) or (N)";
    ShowCentredLine(door);
    for (;;) {
      kit.KitGetChoice();
      if (kit.choiceText == "N" || kit.choiceText == "n") return ScreenId::MainMenu;
      if (kit.choiceText != "Y" && kit.choiceText != "y") continue;
      kit.KitClearScreen();
      kit.outText = "Good-bye, " + kit.userName + ", have a nice day and a better tomorrow";
      kit.KitShowLine();
      kit.KitDelay(3);
      kit.KitReturnToBbs();
    }
  }
}
ScreenId StateListMenu(Door&) { return ScreenId::MainMenu; }
ScreenId HubListMenu(Door&) { return ScreenId::MainMenu; }
ScreenId ConfirmExit(Door&) { return ScreenId::GoodBye; }
void ToggleColor(Door& door) {
  if (door.kit.colorOn == 1) {
    door.kit.colorOn = 0;
  } else if (door.kit.colorOn == 0) {
    door.kit.colorOn = 1;
  }
}
void ShowGoodBye(Door& door) { door.kit.KitReturnToBbs(); }
void WaitThreeSeconds(Door& door) { door.kit.KitDelay(3); }
void ShowDatabaseError(Door& door, int, int) { ShowGoodBye(door); }
Outcome HandleRunTimeError(Door& door, int, int) { door.kit.EndRun(kExitFatalError); }
void ShowErrorLine(Door& door) { door.kit.KitShowLine(); }
ScreenId ShowHelpMenu(Door& door) { return door.helpReturn; }

}  // namespace zvl
