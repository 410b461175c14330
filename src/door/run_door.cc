/*
 * Runs the door as a loop in which a screen names its successor and Show looks up the function for
 * it. The loop has no exit of its own: a KitHandBack exception unwinds to RunDoor, which returns
 * its status.
 */
#include "browse/list_by_options.h"
#include "core/door.h"
#include "door/good_bye.h"
#include "door/screens.h"
#include "help/help_menu.h"

namespace zvl {
namespace {

ScreenId Show(Door& door, ScreenId id) {
  switch (id) {
    case ScreenId::MainMenu:
      return MainMenu(door);
    case ScreenId::StateMenu:
      return StateListMenu(door);
    case ScreenId::HubMenu:
      return HubListMenu(door);
    case ScreenId::ListOption:
      return RunListOption(door);
    case ScreenId::HelpMenu:
      return ShowHelpMenu(door);
    case ScreenId::ConfirmExit:
      return ConfirmExit(door);
    case ScreenId::GoodBye:
      break;
  }
  // Never returns, so this path needs no next screen.
  ShowGoodBye(door);
}

}  // namespace

void RunScreens(Door& door, ScreenId first) {
  ScreenId next = first;
  for (;;) next = Show(door, next);
}

int RunDoor(Door& door) {
  door.goodByeScreen = ShowGoodBye;
  try {
    StartUp(door);
    RunScreens(door, ScreenId::MainMenu);
  } catch (const KitHandBack& end) {
    return end.status;
  }
}

}  // namespace zvl
