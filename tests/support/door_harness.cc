/*
 * Wires a whole door for a test: what the kit writes to the channel feeds the screen, its log
 * lines go to the captured log, and Run plays the door to its end.
 */
#include "tests/support/door_harness.h"

#include "door/good_bye.h"

namespace zvl::testing {

CallerInfo DoorHarness::DefaultCaller() {
  CallerInfo c;
  c.userName = "ANN SMITH";
  c.callerName1 = "ANN";
  c.callerName2 = "SMITH";
  c.sysopFirstName = "SAM";
  c.sysopLastName = "SYSOP";
  c.secondsLeft = 45 * 60;
  return c;
}

// The caller's utf8 flag is read here, before the body moves caller into the kit.
DoorHarness::DoorHarness(CallerInfo caller) : screen(/*cp437Terminal=*/!caller.utf8) {
  channel.onWrite = [this](std::string_view b) { screen.Feed(b); };
  kit = std::make_unique<DoorKit>(channel, clock, std::move(caller));
  kit->sysopLog().SetSink(&log);
  door = std::make_unique<Door>(*kit, files);
  door->goodByeScreen = ShowGoodBye;
}

int DoorHarness::Run() { return RunDoor(*door); }

}  // namespace zvl::testing
