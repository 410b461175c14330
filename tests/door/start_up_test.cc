/*
 * Runs start-up on the fake clock and checks what it leaves behind: the title as the screen
 * emulator holds it, the time it took, and the fields it sets in the kit and the door. The first
 * three tests call StartUp alone through Until, where -1 means it returned normally and any other
 * value is the status of a door that ended early. The last test goes through RunDoor, so the
 * title, its wait, the main menu and the exit follow one another as in a real visit.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/door.h"
#include "door/screens.h"
#include "tests/door/spine_fixture.h"

namespace zvl {
namespace {

using testing::SpineRun;
using testing::VtermScreen;

// One screen cell but three bytes in UTF-8, so banner positions are checked by column, not by
// string length.
const std::string kHeart = "\u2665";

TEST(StartUpTest, TitleSequenceUnderWhatTheBbsLeft) {
  SpineRun run;
  // Goes straight to the emulator, past the door's channel, and leaves the cursor on row 2 for the
  // title to start from.
  run.screen().Feed("BBS WAS HERE\r\n");
  const int status = run.Until([&] { StartUp(run.door()); });
  ASSERT_EQ(status, -1);
  // Output the kit still holds must reach the emulator before its rows are read.
  run.kit().Flush();
  VtermScreen& s = run.screen();

  EXPECT_EQ(s.Row(1), "BBS WAS HERE") << s.Dump();  // nothing cleared
  for (int row = 2; row <= 4; ++row) EXPECT_EQ(s.Row(row), "") << row;

  // Banner: 39 visible characters in columns 21 to 59.
  EXPECT_EQ(s.Row(5),
            std::string(20, ' ') + kHeart + "  M A R L O W E N   S O F T W A R E  " + kHeart);
  EXPECT_EQ(s.Text(5, 21, 1), kHeart);
  EXPECT_EQ(s.Text(5, 59, 1), kHeart);
  EXPECT_EQ(s.Color(5, 21), 1);
  EXPECT_EQ(s.Color(5, 24), 2);
  EXPECT_EQ(s.Color(5, 59), 1);
  EXPECT_EQ(s.Row(6), "");
  EXPECT_EQ(s.Row(7), "");

  // Version block.
  EXPECT_EQ(s.Row(8), std::string(31, ' ') + "Zolvane List Door");
  EXPECT_EQ(s.Color(8, 32), 7);
  EXPECT_EQ(s.Row(9), std::string(34, ' ') + "Version  2.00");
  EXPECT_EQ(s.Color(9, 35), 6);
  // The text starts in column 35 and "Version" with its two blanks takes nine cells, so the number
  // starts at 44.
  EXPECT_EQ(s.Color(9, 44), 5);
  EXPECT_EQ(s.Row(10), std::string(22, ' ') + "Copyright 1994 by Marlowen Software");
  EXPECT_EQ(s.Row(10).size(), 22u + 35u);
  EXPECT_EQ(s.Color(10, 23), 1);
  EXPECT_EQ(s.Color(10, 33), 7);
  EXPECT_EQ(s.Color(10, 38), 6);
  EXPECT_EQ(s.Color(10, 41), 3);
  EXPECT_EQ(s.Row(11), "");
  EXPECT_EQ(s.Row(12), "");
  EXPECT_EQ(s.CursorRow(), 13);
  EXPECT_EQ(s.CursorCol(), 1);

  // The title stays three seconds.
  EXPECT_GE(run.Elapsed(), 3.0);
  EXPECT_LT(run.Elapsed(), 3.3);
}

TEST(StartUpTest, IdentityTablesAndFlags) {
  SpineRun run;
  // These three start away from the values expected below, so the checks prove that StartUp resets
  // them.
  run.door().stateDataOk = 1;
  run.door().route = ErrorRoute::HubTrap;
  run.door().openContext = OpenContext::Pager;
  ASSERT_EQ(run.Until([&] { StartUp(run.door()); }), -1);
  DoorKit& kit = run.kit();
  Door& door = run.door();
  EXPECT_EQ(kit.doorTitle, "Zolvane List");
  EXPECT_EQ(kit.doorShortName, "ZVLDOOR");
  EXPECT_EQ(kit.doorVersion, "2.00");
  EXPECT_EQ(kit.kitStartFlag, 1);
  EXPECT_EQ(kit.userName, "ANN");
  EXPECT_EQ(kit.userName2, "SMITH");
  ASSERT_TRUE(door.stateOrder);
  ASSERT_TRUE(door.hubOrder);
  EXPECT_NE(door.stateOrder.get(), door.hubOrder.get());
  EXPECT_EQ(door.stateOrder->size(), 5001u);
  EXPECT_TRUE(std::all_of(door.stateOrder->begin(), door.stateOrder->end(),
                          [](int16_t v) { return v == 0; }));
  EXPECT_TRUE(
      std::all_of(door.hubOrder->begin(), door.hubOrder->end(), [](int16_t v) { return v == 0; }));
  EXPECT_EQ(door.stateDataOk, 0);
  EXPECT_EQ(door.hubDataOk, 0);
  EXPECT_EQ(door.openContext, OpenContext::None);
  EXPECT_EQ(door.route, ErrorRoute::RunTime);
}

TEST(StartUpTest, NameKeptWhenOnePartIsMissing) {
  CallerInfo caller = testing::DoorHarness::DefaultCaller();
  caller.userName = "Ann Smith";
  caller.callerName2 = "";
  SpineRun run(caller);
  // A marker: copying the empty second name would wipe it out.
  run.kit().userName2 = "untouched";
  ASSERT_EQ(run.Until([&] { StartUp(run.door()); }), -1);
  EXPECT_EQ(run.kit().userName, "Ann Smith");
  EXPECT_EQ(run.kit().userName2, "untouched");
}

TEST(StartUpTest, WholeRunTitleWaitMenuExit) {
  SpineRun early;
  // Falls inside the three-second title wait, so the title has been drawn but the menu has not;
  // FindRow gives 0 for text that is absent.
  early.HangUpAt(2.9);
  EXPECT_EQ(RunDoor(early.door()), kExitCallerGone);
  EXPECT_EQ(early.screen().FindRow("Zolvane List Main Menu"), 0);
  EXPECT_NE(early.screen().FindRow("Zolvane List Door"), 0);

  SpineRun run;
  // Both keys come after the title wait: 5 at the main menu brings the exit question, and Y
  // confirms it.
  run.KeyAt(4, "5");
  run.KeyAt(5, "Y");
  EXPECT_EQ(RunDoor(run.door()), kExitGoodBye);
  EXPECT_NE(run.screen().FindRow("Good-bye, ANN, have a nice day"), 0) << run.screen().Dump();
}

}  // namespace
}  // namespace zvl
