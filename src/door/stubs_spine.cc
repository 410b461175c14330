// Placeholders until the door's spine lands; each is replaced by its own file.
#include "door/database_error.h"
#include "door/door.h"
#include "door/error_route.h"
#include "door/good_bye.h"
#include "door/screen_text.h"
#include "door/screens.h"
#include "help/help_menu.h"

namespace zvl {

// Allocates both orders but opens no record file and leaves the data flags as they are.
void StartUp(Door& door) {
  door.kit.KitOpenDoor();
  door.stateOrder = std::make_unique<RecordOrder>();
  door.hubOrder = std::make_unique<RecordOrder>();
}

// Ends the door on the first choice that is not empty; there is no other way out of the loop here.
ScreenId MainMenu(Door& door) {
  door.kit.textColor = 2;
  door.kit.outText = "Zolvane List Door";
  door.kit.KitShowLine();
  for (;;) {
    door.kit.KitGetChoice();
    if (!door.kit.choiceText.empty()) ShowGoodBye(door);
  }
}
ScreenId StateListMenu(Door&) { return ScreenId::MainMenu; }
ScreenId HubListMenu(Door&) { return ScreenId::MainMenu; }
// Goes straight to the good-bye, as if the caller had answered yes.
ScreenId ConfirmExit(Door&) { return ScreenId::GoodBye; }
void ToggleColor(Door& door) {
  if (door.kit.colorOn == 1) {
    door.kit.colorOn = 0;
  } else if (door.kit.colorOn == 0) {
    door.kit.colorOn = 1;
  }
}
// The header declares this noreturn, so KitReturnToBbs must not come back.
void ShowGoodBye(Door& door) { door.kit.KitReturnToBbs(); }
void WaitThreeSeconds(Door& door) { door.kit.KitDelay(3); }
// Does not return: after the pause it leaves through ShowGoodBye, so code after a call to it is
// not reached.
void ShowDatabaseError(Door& door, int code, int location) {
  DoorKit& kit = door.kit;
  EndLineGap(door);
  kit.textColor = 1;
  kit.outText = "Error in " + NumberText(code) + "in line " + NumberText(location);
  kit.alertNext = 1;
  kit.KitShowLine();
  kit.textColor = 2;
  kit.outText = "An unknown internal error has occured with the database";
  kit.KitShowLine();
  kit.textColor = 7;
  kit.outText = "Please notify you sysop of the error!";
  EndLineGap(door);
  kit.KitPause();
  ShowGoodBye(door);
}
// Ignores the code and location. No Outcome is produced, so EndRun must not come back.
Outcome HandleRunTimeError(Door& door, int, int) { door.kit.EndRun(kExitFatalError); }
void ShowErrorLine(Door& door) { door.kit.KitShowLine(); }
// Draws nothing; a menu must have stored its own id in helpReturn beforehand.
ScreenId ShowHelpMenu(Door& door) { return door.helpReturn; }

}  // namespace zvl
