// The minutes a prompt shows are those left when its screen is drawn, also
// when the caller sat at the screen before for a long time: the door sleeps
// while it waits for a key, and the time goes on meanwhile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/door.h"
#include "door/screens.h"
#include "tests/data/fixtures.h"
#include "tests/door/spine_fixture.h"

namespace zvl {
namespace {

using testing::SpineRun;

struct Key {
  double at;  // seconds after the start
  const char* bytes;
};

struct Case {
  const char* what;
  std::vector<Key> keys;  // the last one draws the screen looked at
  const char* shown;      // the prompt's text for the minutes left then
};

TEST(MinutesAfterWait, EveryPromptShowsTheMinutesLeftWhenItIsDrawn) {
  // Ten minutes; the key that draws the screen comes 130 s in: 470 s left,
  // 8 minutes as the kit counts them (a started minute is a whole one).
  const std::string eight = "(ANN SMITH, you have 8 minutes remaining)";
  const Case cases[] = {
      {"main menu, drawn again by the colour toggle", {{130, "4"}}, eight.c_str()},
      {"State List menu", {{130, "1"}}, eight.c_str()},
      {"Hub List menu", {{130, "2"}}, eight.c_str()},
      {"help menu", {{130, "3"}}, eight.c_str()},
      {"State List menu after a wait there, back to the main menu",
       {{1, "1"}, {130, "J"}},
       eight.c_str()},
      {"record pager", {{1, "1"}, {2, "A"}, {130, "1"}}, "(8 min.), (N)ext"},
      // Another minute on, the screen after shows one less.
      {"main menu twice", {{130, "4"}, {200, "4"}}, "(ANN SMITH, you have 7 minutes remaining)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CallerInfo caller = testing::DoorHarness::DefaultCaller();
    caller.secondsLeft = 10 * 60;
    SpineRun run(caller);
    run.h.dir.Write("STATE.DAT",
                    testing::StateBytes({"TX", "Austin", "1/100", "1/101", "Lone Star", "555"}));
    run.h.dir.Write("STATE.SDX", testing::IndexBytes({1}));
    run.door().stateDataOk = 1;
    run.door().hubDataOk = 1;
    for (const Key& k : c.keys) run.KeyAt(k.at, k.bytes);
    run.HangUpAt(c.keys.back().at + 1);
    EXPECT_EQ(run.Drive(ScreenId::MainMenu), kExitCallerGone);
    const int row = run.screen().FindRow(c.shown);
    EXPECT_NE(row, 0) << run.screen().Dump();
    if (row == 0) continue;
    // Where and in what colour the prompt always stood: the menus' centred,
    // the pager's from the first column.
    const std::string text = run.screen().Row(row);
    const int column = static_cast<int>(text.find('(')) + 1;
    EXPECT_EQ(column,
              c.shown[1] == 'A' ? static_cast<int>(80 - std::string(c.shown).size()) / 2 + 1 : 1);
    EXPECT_EQ(run.screen().Color(row, column), run.kit().colorOn == 1 ? 7 : 0);  // 0: plain
  }
}

}  // namespace
}  // namespace zvl
