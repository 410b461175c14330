/*
 * Drives the State and Hub list menus on a scripted clock and compares what they draw, and what a
 * key does there, with tables written out in the tests. A test schedules keys and a hang-up in
 * seconds after the start, then calls Drive, which runs screens until the hang-up ends the door.
 * Only then does it read the emulated screen and the door's fields, so the assertions see the last
 * state reached. The schedule has to be complete before Drive, because nothing can be added to it
 * from the test body while Drive runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/door.h"
#include "door/screens.h"
#include "tests/door/spine_fixture.h"

namespace zvl {
namespace {

using testing::Centred;
using testing::SpineRun;
using testing::TrimRight;
using testing::VtermScreen;

// The base constructor has already opened the kit when this body runs. Both data flags are set
// because a list menu without its data gives way to a notice and the main menu, as a later test
// checks by clearing one.
struct MenuRun : SpineRun {
  MenuRun() {
    door().stateDataOk = 1;
    door().hubDataOk = 1;
    // As start-up leaves them: an option takes its list's order at entry.
    door().stateOrder = std::make_unique<RecordOrder>();
    door().hubOrder = std::make_unique<RecordOrder>();
  }
};

TEST(ListMenusTest, Layout) {
  const struct {
    ScreenId menu;
    const char* title;
    std::vector<const char*> items;
    const char* press;
  } menus[] = {
      {ScreenId::StateMenu,
       "Zolvane State List Menu",
       {"(A) List By State        ", "(B) List By City         ", "(C) List By Hub ID       ",
        "(D) List By Node ID      ", "(E) List By BBS Name     ", "(F) List By Phone Number ",
        "(G) Zolvane Hub List Menu", "(H) The Help Menu        ", "(I) Turn Color ON/OFF    ",
        "(J) Return to Main Menu  "},
       "Press Choice  (A to J) "},
      {ScreenId::HubMenu,
       "Zolvane Hub List Menu",
       {"(A) List By Hub ID         ", "(B) List Node ID           ", "(C) List By BBS Name       ",
        "(D) List By Phone Number   ", "(E) List By Baud Rate      ", "(F) Zolvane State List Menu",
        "(G) The Help Menu          ", "(H) Turn Color ON/OFF      ",
        "(I) Return to Main Menu    "},
       "Press Choice  (A to I) "},
  };
  for (const auto& m : menus) {
    SCOPED_TRACE(m.title);
    MenuRun run;
    // No key is sent, so the screen examined is the menu's first drawing.
    run.HangUpAt(1);
    EXPECT_EQ(run.Drive(m.menu), kExitCallerGone);
    VtermScreen& s = run.screen();
    const int n = static_cast<int>(m.items.size());
    EXPECT_EQ(s.Row(1), "") << s.Dump();
    EXPECT_EQ(s.Row(2), Centred(m.title));
    EXPECT_EQ(s.Row(3), "");
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(s.Row(4 + i), TrimRight(Centred(m.items[static_cast<size_t>(i)]))) << i;
    }
    // The rows below the items move with their number: the State menu's 10 items fill rows 4 to
    // 13, which puts the choice line on row 15 and the prompt on row 18; the Hub menu's 9 put them
    // on 14 and 17.
    EXPECT_EQ(s.Row(4 + n), "");
    EXPECT_EQ(s.Row(5 + n), TrimRight(Centred(m.press)));
    EXPECT_EQ(s.Row(6 + n), "");
    EXPECT_EQ(s.Row(7 + n), "");
    EXPECT_EQ(s.Row(8 + n), Centred("(ANN SMITH, you have 45 minutes remaining)"));
    // Column 28 falls on text in both menus: the 25-character State items start there, and the
    // 27-character Hub items start at 27.
    EXPECT_EQ(s.Color(4, 28), 7);
  }
}

// What one key does at a list menu.
enum class Led { Nothing, Option, OtherList, Help, SameMenuToggled, MainMenu };

// The fixed choices follow the sort options, so their letters shift with the option count. H is 8:
// with the State menu's 6 options that is 6 + 2, Help; with the Hub menu's 5 it is 5 + 3, the
// colour toggle. J is 10, the main menu for State but nothing for Hub.
Led Expected(char upper, bool state) {
  const int n = upper - 'A' + 1;
  const int options = state ? 6 : 5;
  if (upper < 'A' || upper > 'Z') return Led::Nothing;
  if (n <= options) return Led::Option;
  if (n == options + 1) return Led::OtherList;
  if (n == options + 2) return Led::Help;
  if (n == options + 3) return Led::SameMenuToggled;
  if (n == options + 4) return Led::MainMenu;
  return Led::Nothing;
}

TEST(ListMenusTest, KeyRule) {
  for (bool state : {true, false}) {
    const ScreenId self = state ? ScreenId::StateMenu : ScreenId::HubMenu;
    const char* selfTitle = state ? "Zolvane State List Menu" : "Zolvane Hub List Menu";
    const char* otherTitle = state ? "Zolvane Hub List Menu" : "Zolvane State List Menu";
    for (int c = 1; c < 256; ++c) {
      // Control keys are the kit's (Enter, Backspace, escape sequences, NUL).
      if (c == 0 || c == 8 || c == 10 || c == 13 || c == 27 || c == 127) continue;
      const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : static_cast<char>(c);
      const Led want =
          (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? Expected(upper, state) : Led::Nothing;
      SCOPED_TRACE(std::string(state ? "state " : "hub ") + "key " + std::to_string(c));
      // A new door for every key keeps an option number or colour setting from leaking into the
      // next case.
      MenuRun run;
      run.KeyAt(1, std::string(1, static_cast<char>(c)));
      run.HangUpAt(2);
      EXPECT_EQ(run.Drive(self), kExitCallerGone);
      VtermScreen& s = run.screen();
      switch (want) {
        case Led::Nothing:
          // One write means the menu was drawn once and the key brought no output at all, not even
          // a redraw.
          EXPECT_EQ(run.h.channel.writes(), 1);
          EXPECT_EQ(run.door().optionNumber, 0);
          EXPECT_EQ(s.Row(2), Centred(selfTitle));
          break;
        case Led::Option:
          EXPECT_EQ(run.door().optionNumber, upper - 'A' + 1);
          EXPECT_NE(run.door().option, nullptr);
          break;
        case Led::OtherList:
          EXPECT_EQ(s.Row(2), Centred(otherTitle));
          break;
        case Led::Help:
          EXPECT_EQ(s.Row(3), Centred("The Zolvane List Help Menu"));
          EXPECT_EQ(run.door().helpReturn, self);
          break;
        case Led::SameMenuToggled:
          EXPECT_EQ(s.Row(2), Centred(selfTitle));
          // The second write is the same menu drawn again after the toggle.
          EXPECT_EQ(run.h.channel.writes(), 2);
          EXPECT_EQ(run.kit().colorOn, 0);
          break;
        case Led::MainMenu:
          EXPECT_EQ(s.Row(2), Centred("Zolvane List Main Menu"));
          EXPECT_EQ(run.door().optionNumber, 0);
          break;
      }
    }
  }
}

TEST(ListMenusTest, ToggleTwiceRestoresTheColour) {
  struct Case {
    ScreenId menu;
    const char* key;
  };
  // One upper-case and one lower-case key, so the toggle is tried in both cases.
  for (Case c : {Case{ScreenId::StateMenu, "I"}, Case{ScreenId::HubMenu, "h"}}) {
    MenuRun run;
    run.KeyAt(1, c.key);
    run.KeyAt(2, c.key);
    run.HangUpAt(3);
    EXPECT_EQ(run.Drive(c.menu), kExitCallerGone);
    EXPECT_EQ(run.kit().colorOn, 1);
    // Column 30 lies inside both centred titles, which start at columns 29 and 30.
    EXPECT_EQ(run.screen().Color(2, 30), 7);
  }
}

TEST(ListMenusTest, ListWithoutDataGoesToTheNoticeAndMainMenu) {
  MenuRun run;
  run.door().hubDataOk = 0;
  run.KeyAt(1, "G");  // from the State list to the Hub list
  run.KeyAt(2, "x");  // the notice's pause
  run.HangUpAt(3);
  EXPECT_EQ(run.Drive(ScreenId::StateMenu), kExitCallerGone);
  EXPECT_EQ(run.screen().Row(2), Centred("Zolvane List Main Menu")) << run.screen().Dump();
}

TEST(ListMenusTest, HelpFromTheHubMenuReturnsToIt) {
  MenuRun run;
  // G is Help here, since the Hub menu has one option fewer than the State menu, where G opens the
  // other list.
  run.KeyAt(1, "G");
  run.KeyAt(2, "3");
  run.HangUpAt(3);
  EXPECT_EQ(run.Drive(ScreenId::HubMenu), kExitCallerGone);
  EXPECT_EQ(run.screen().Row(2), Centred("Zolvane Hub List Menu")) << run.screen().Dump();
}

// Help opened from the main menu goes back there, not to the list menu that
// opened it the time before.
TEST(ListMenusTest, HelpRemembersTheMenuThatOpenedItLast) {
  MenuRun run;
  double at = 1;
  // In order: help from the State menu, back to it, main menu, help again, back. A return target
  // left over from the first visit would end on the State menu instead. The increment leaves the
  // hang-up at second 6, after the last key.
  for (const char* key : {"H", "3", "J", "3", "3"}) run.KeyAt(at++, key);
  run.HangUpAt(at);
  EXPECT_EQ(run.Drive(ScreenId::StateMenu), kExitCallerGone);
  EXPECT_EQ(run.screen().Row(2), Centred("Zolvane List Main Menu")) << run.screen().Dump();
}

}  // namespace
}  // namespace zvl
