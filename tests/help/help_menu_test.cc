/*
 * Checks the help menu and its two help screens by what the caller sees: text, rows, colours, and
 * where the menu sends the caller next. Most runs are given timed keys and a hang-up before Drive
 * is called; the hang-up ends the run with kExitCallerGone, so the screen compared is the one in
 * front of the caller at that moment. Colour carries from row to row and on to the second page,
 * which the page tests follow between them.
 */
#include "help/help_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "core/door.h"
#include "door/screens.h"
#include "tests/door/spine_fixture.h"

namespace zvl {
namespace {

using testing::Centred;
using testing::SpineRun;
using testing::TrimRight;
using testing::VtermScreen;

TEST(HelpMenuTest, Layout) {
  SpineRun run;
  run.HangUpAt(1);
  EXPECT_EQ(run.Drive(ScreenId::HelpMenu), kExitCallerGone);
  VtermScreen& s = run.screen();
  EXPECT_EQ(s.Row(1), "") << s.Dump();
  EXPECT_EQ(s.Row(2), "");
  EXPECT_EQ(s.Row(3), Centred("The Zolvane List Help Menu"));
  // With their trailing blanks all three are 24 characters long, so centring starts each in the
  // same column and the numbers line up. The expected text is trimmed because Row is compared
  // without those blanks.
  const char* items[] = {"(1) Help on (State List)", "(2) Help on (Hub List)  ",
                         "(3) Return to Main Menu "};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s.Row(5 + 2 * i), TrimRight(Centred(items[i])));
    EXPECT_EQ(s.Row(6 + 2 * i), "");
  }
  EXPECT_EQ(s.Row(11), Centred("Press Choice (1 to 3)"));
  EXPECT_EQ(s.Row(12), "");
  EXPECT_EQ(s.Row(13), "");
  EXPECT_EQ(s.Row(14), Centred("(ANN SMITH, you have 45 minutes remaining)"));
  EXPECT_EQ(s.Color(3, 30), 7);
}

TEST(HelpMenuTest, OtherKeysChangeNothingButCountAsActivity) {
  SpineRun run;
  const char* keys[] = {"4", "5", "9", "0", "a", "Q", "\r", " "};
  double at = 100;
  for (const char* k : keys) {
    run.KeyAt(at, k);
    at += 100;
  }
  // After eight keys `at` is 900, so the last key came at 800 and the hang-up comes at 970. No
  // quiet stretch is longer than 170, so no bell may sound; had the keys not counted, the silence
  // would run to 970.
  run.HangUpAt(at - 100 + 170);
  EXPECT_EQ(run.Drive(ScreenId::HelpMenu), kExitCallerGone);
  // The one write is the menu itself: a key that is no choice must not echo or redraw.
  EXPECT_EQ(run.h.channel.writes(), 1);
  EXPECT_TRUE(run.bellTimes.empty());
}

TEST(HelpMenuTest, ReturnsToWhoeverOpenedIt) {
  for (ScreenId from : {ScreenId::MainMenu, ScreenId::StateMenu, ScreenId::HubMenu}) {
    SpineRun run;
    // Item 3 reads "Return to Main Menu", yet the menu goes back to the screen held in helpReturn,
    // so that must be set before help is opened.
    run.door().helpReturn = from;
    Door& door = run.door();
    run.KeyAt(1, "3");
    ScreenId next{};
    // `next` is assigned only if ShowHelpMenu returns, so the -1 has to hold before the comparison
    // below means anything.
    ASSERT_EQ(run.Until([&] { next = ShowHelpMenu(door); }), -1);
    EXPECT_EQ(next, from);
  }
}

// The first page of a help screen, shown while it waits at its pause.
TEST(HelpMenuTest, StateHelpFirstPage) {
  SpineRun run;
  run.KeyAt(1, "1");
  run.HangUpAt(3);
  EXPECT_EQ(run.Drive(ScreenId::HelpMenu), kExitCallerGone);
  VtermScreen& s = run.screen();
  EXPECT_EQ(s.Row(1), Centred("( Help Screen For State List )")) << s.Dump();
  EXPECT_EQ(s.Color(1, 30), 7);
  EXPECT_EQ(s.Row(2), "");
  EXPECT_EQ(s.Row(3), "     There are six display routines for this option. They are as follows:");
  EXPECT_EQ(s.Row(4),
            "  (1) State, (2) City, (3) Hub ID, (4) Node ID, (5) BBS Name, and (6) Phone");
  EXPECT_EQ(s.Color(4, 3), 7);
  EXPECT_EQ(s.Row(5), "  Number. Just press your choice from the menu. Other countries have a ZZ");
  EXPECT_EQ(s.Color(5, 3), 7);
  // Column 72 is the first Z of "ZZ". The colour has gone from 7 to 1 by there, and rows 6, 8 and
  // 21 show that it stays 1.
  EXPECT_EQ(s.Color(5, 72), 1);
  EXPECT_EQ(s.Row(6), "  in place of the state name.");
  EXPECT_EQ(s.Color(6, 3), 1);
  EXPECT_EQ(s.Row(7), "");
  EXPECT_EQ(s.Row(8), "     On all choices you have the option of selecting all records (1) or");
  EXPECT_EQ(s.Color(8, 6), 1);
  EXPECT_EQ(s.Row(15), "  match and the greatest spread in what it comes up with.");
  EXPECT_EQ(s.Row(16), "");
  EXPECT_EQ(s.Row(17),
            "     All inputs are not case sensitive. The program converts the inputs for");
  EXPECT_EQ(s.Row(21), "  the record exists in the current database.");
  EXPECT_EQ(s.Color(21, 3), 1);
  EXPECT_EQ(s.Row(22), "");
  EXPECT_NE(s.Row(23).find("[Press any key]"), std::string::npos);  // the pause
}

TEST(HelpMenuTest, HubHelpFirstPage) {
  SpineRun run;
  run.KeyAt(1, "2");
  run.HangUpAt(3);
  EXPECT_EQ(run.Drive(ScreenId::HelpMenu), kExitCallerGone);
  VtermScreen& s = run.screen();
  EXPECT_EQ(s.Row(1), Centred("( Help Screen For Hub List )")) << s.Dump();
  EXPECT_EQ(s.Row(3), "     There are five display routines for this option. They are as follows:");
  EXPECT_EQ(s.Row(4), "  (1) Hub, (2) Node ID, (3) BBS Name, (4) Phone Number, and (5) Baud Rate.");
  EXPECT_EQ(s.Row(5), "  Just press your choice from the menu.");
  EXPECT_EQ(s.Row(6), "");
  EXPECT_EQ(s.Row(7), "     On all choices you have the option of selecting all records (1) or");
  EXPECT_EQ(s.Color(7, 6), 7);
  // Still 7 near the foot of the page, where the State List help has turned to 1; each second page
  // opens in the colour its first page ended in.
  EXPECT_EQ(s.Color(20, 3), 7);
}

// The second page, in the colour carried over, then the menu again.
TEST(HelpMenuTest, SecondPageColoursAndBackToTheMenu) {
  struct Case {
    const char* key;
    int color;
  };
  for (Case c : {Case{"1", 1}, Case{"2", 7}}) {
    SCOPED_TRACE(c.key);
    SpineRun run;
    run.KeyAt(1, c.key);
    run.KeyAt(2, "k");
    run.HangUpAt(3);
    EXPECT_EQ(run.Drive(ScreenId::HelpMenu), kExitCallerGone);
    VtermScreen& s = run.screen();
    EXPECT_EQ(s.Row(1), "") << s.Dump();
    EXPECT_EQ(s.Row(2),
              "     All displays are the same, only the sequences are different. Fields in");
    EXPECT_EQ(s.Color(2, 6), c.color);
    EXPECT_EQ(s.Row(4), "  length as the original field.");
    EXPECT_EQ(s.Row(5), "");
    EXPECT_EQ(s.Row(6),
              "    The display prompt options are as follows: (N)ext, this displays the next");
    EXPECT_EQ(s.Row(10),
              "  to the menu option used, (M)enu, this returns you to the previous menu.");
    EXPECT_EQ(s.Row(11), "");
    EXPECT_EQ(s.Row(12), "    When you reach the last record, using (N)ext, the screen displays");
    EXPECT_EQ(s.Color(12, 5), c.color);
    EXPECT_EQ(s.Row(13),
              "  >>> end of search data <<< and starts over again with the first record.");
    // The carried colour ends at this message: the message is 4 and the text after it 3 (column 32
    // is the "d" of "and"). From here on the expected colours are the same for both help screens.
    EXPECT_EQ(s.Color(13, 3), 4);
    EXPECT_EQ(s.Color(13, 32), 3);
    EXPECT_EQ(s.Row(14),
              "  When you reach the first record, using (P)revious, the screen displays");
    EXPECT_EQ(s.Color(14, 3), 3);
    EXPECT_EQ(s.Row(15),
              "  >>> start of search data <<< and starts over again with the last record.");
    EXPECT_EQ(s.Color(15, 3), 4);
    EXPECT_EQ(s.Color(15, 34), 3);
    EXPECT_EQ(s.Row(16),
              "  If you get these messages on each side of a single entry, then there is");
    EXPECT_EQ(s.Row(17), "  only one match for your search criteria.");
    EXPECT_EQ(s.Color(17, 3), 3);
    EXPECT_EQ(s.Row(18), "");

    // The first run ended on the second page, so a fresh one adds a third key to pass that page's
    // pause and bring the menu back.
    SpineRun after;
    after.KeyAt(1, c.key);
    after.KeyAt(2, "k");
    after.KeyAt(3, "k");
    after.HangUpAt(4);
    EXPECT_EQ(after.Drive(ScreenId::HelpMenu), kExitCallerGone);
    EXPECT_EQ(after.screen().Row(3), Centred("The Zolvane List Help Menu"));
  }
}

}  // namespace
}  // namespace zvl
