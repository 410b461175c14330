/*
 * Runs the main menu and its exit question as scripted sessions, with keys and the hang-up queued
 * by second before Drive starts the door on a chosen screen. Afterwards the tests compare screen
 * rows, colours and cursor, and use write counts and bell times to show what the door did in
 * between. Where no hang-up is queued, the idle time-out has to end the session. The colour rule
 * for unusual values is checked by calling ToggleColor directly, without a session.
 */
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

// The trailing spaces bring each item to 27 characters. The layout test puts (80 - 27) / 2 = 26
// spaces in front of them, so a reworded item needs padding to the same length.
constexpr const char* kItems[] = {
    "(1) Zolvane State List Menu", "(2) Zolvane Hub List Menu  ", "(3) The Help Menu          ",
    "(4) Turn Color ON/OFF      ", "(5) Return To Calling BBS  ",
};

TEST(MainMenuTest, LayoutAndPrompt) {
  struct Case {
    int minutes;
    const char* shown;
  };
  // The -2 case pins that a negative count is shown without its sign.
  for (const Case& c : {Case{7, "7"}, Case{0, "0"}, Case{-2, "2"}, Case{45, "45"}}) {
    SCOPED_TRACE(c.minutes);
    SpineRun run;
    run.kit().minutesLeft = c.minutes;
    // Text already on the screen makes the blank first row proof that the menu cleared it.
    run.screen().Feed("old text");
    run.HangUpAt(1);
    EXPECT_EQ(run.Drive(ScreenId::MainMenu), kExitCallerGone);
    VtermScreen& s = run.screen();
    EXPECT_EQ(s.Row(1), "") << s.Dump();  // cleared, first line blank
    EXPECT_EQ(s.Row(2), Centred("Zolvane List Main Menu"));
    EXPECT_EQ(s.Row(3), "");
    for (int i = 0; i < 5; ++i) {
      // All items start in column 27, as 27-character strings centred.
      EXPECT_EQ(s.Row(4 + i), TrimRight(std::string(26, ' ') + kItems[i]));
      EXPECT_EQ(s.Color(4 + i, 27), 7);
    }
    EXPECT_EQ(s.Row(9), "");
    EXPECT_EQ(s.Row(10), TrimRight(Centred("Press Choice  (1 to 5) ")));
    EXPECT_EQ(s.Row(11), "");
    EXPECT_EQ(s.Row(12), "");
    const std::string prompt =
        std::string("(ANN SMITH, you have ") + c.shown + " minutes remaining)";
    EXPECT_EQ(s.Row(13), Centred(prompt));
    EXPECT_EQ(s.Color(13, 30), 7);
    EXPECT_EQ(s.CursorRow(), 13);
    // The cursor rests just after the prompt. With 45 minutes the prompt has 42 characters, so 19
    // + 42 + 1 gives column 62; with one digit it is column 61.
    EXPECT_EQ(s.CursorCol(), static_cast<int>((80 - prompt.size()) / 2 + prompt.size() + 1));
  }
}

TEST(MainMenuTest, IgnoredKeysChangeNothingAndCountAsActivity) {
  SpineRun run;
  // Without them the first bell would come just after 180 s.
  const char* keys[] = {"0", "6", "7", "8", "9", "a", "Z", " ", "\r", "\x1b[A"};
  double at = 20;
  for (const char* k : keys) {
    run.KeyAt(at, k);
    at += 40;
  }
  // Ten keys, 40 s apart, put the last at 380 s and the hang-up at 550 s. The session is far
  // longer than 180 s, yet no silent stretch reaches that mark, so a bell would mean some key had
  // not reset the idle count.
  run.HangUpAt(at - 40 + 170);  // 170 s after the last key
  EXPECT_EQ(run.Drive(ScreenId::MainMenu), kExitCallerGone);
  EXPECT_EQ(run.h.channel.writes(), 1);  // the menu, and nothing after it
  EXPECT_TRUE(run.bellTimes.empty());
  EXPECT_EQ(run.screen().Row(2), Centred("Zolvane List Main Menu"));
}

TEST(MainMenuTest, EmptyPollsAreNotActivity) {
  SpineRun run;
  // One second past the first mark: long enough for one signal, too early for the second at 210 s.
  run.HangUpAt(181);
  EXPECT_EQ(run.Drive(ScreenId::MainMenu), kExitCallerGone);
  ASSERT_EQ(run.bellTimes.size(), 1u);
}

// An idle door sleeps from one thing due to the next: each signal and the
// time-out come just after their marks, and the line is read once for each,
// not four times a second.
TEST(MainMenuTest, AnIdleDoorWakesOncePerDeadline) {
  // No hang-up is queued, so the door must end by itself, with the good-bye status.
  SpineRun run;
  EXPECT_EQ(run.Drive(ScreenId::MainMenu), kExitGoodBye);
  ASSERT_EQ(run.bellTimes.size(), 4u);
  const double marks[] = {180, 210, 240, 270};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_GT(run.bellTimes[i] - run.start, marks[i]) << i;
    EXPECT_LT(run.bellTimes[i] - run.start, marks[i] + 0.01) << i;
  }
  // FindRow gives 0 when the text is on no row, since rows count from 1.
  EXPECT_NE(run.screen().FindRow("Good-bye"), 0) << run.screen().Dump();
  // Four signals, the time-out and the good-bye's three seconds.
  EXPECT_LE(run.h.channel.reads(), 7);
}

TEST(MainMenuTest, ColourToggleTwiceRestores) {
  for (int presses : {1, 2}) {
    SCOPED_TRACE(presses);
    SpineRun run;
    for (int i = 0; i < presses; ++i) run.KeyAt(1 + i, "4");
    run.HangUpAt(presses + 1);
    EXPECT_EQ(run.Drive(ScreenId::MainMenu), kExitCallerGone);
    const bool on = presses == 2;
    EXPECT_EQ(run.kit().colorOn, on ? 1 : 0);
    EXPECT_EQ(run.screen().Row(2), Centred("Zolvane List Main Menu"));  // redrawn
    // Column 30 is the first letter of the centred 22-character title, so this reads the colour of
    // drawn text.
    EXPECT_EQ(run.screen().Color(2, 30), on ? 7 : 0);
  }
}

TEST(MainMenuTest, ToggleLeavesOtherValues) {
  struct Case {
    int before, after;
  };
  // Only 0 and 1 swap. A plain logical not would turn 5 and -1 into 0.
  for (Case c : {Case{1, 0}, Case{0, 1}, Case{5, 5}, Case{-1, -1}}) {
    SpineRun run;
    run.kit().colorOn = c.before;
    ToggleColor(run.door());
    EXPECT_EQ(run.kit().colorOn, c.after) << c.before;
  }
}

// Which screen follows a main-menu key: the title row it draws.
TEST(MainMenuTest, ChoicesLeadOn) {
  struct Case {
    const char* key;
    const char* title;
  };
  const Case cases[] = {
      {"1", "Zolvane State List Menu"},
      {"2", "Zolvane Hub List Menu"},
      {"3", "The Zolvane List Help Menu"},
      {"5", "Are you sure you want to exit Zolvane List?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    SpineRun run;
    run.door().stateDataOk = 1;
    run.door().hubDataOk = 1;
    run.KeyAt(1, c.key);
    run.HangUpAt(2);
    EXPECT_EQ(run.Drive(ScreenId::MainMenu), kExitCallerGone);
    // The titles sit on different rows, the exit question's well below the others, so the whole
    // screen is searched.
    EXPECT_NE(run.screen().FindRow(c.title), 0) << run.screen().Dump();
  }
}

TEST(ConfirmExitTest, QuestionUnderTheMenu) {
  SpineRun run;
  run.KeyAt(1, "5");
  run.HangUpAt(2);
  EXPECT_EQ(run.Drive(ScreenId::MainMenu), kExitCallerGone);
  VtermScreen& s = run.screen();
  EXPECT_EQ(s.Row(2), Centred("Zolvane List Main Menu")) << s.Dump();  // not cleared
  EXPECT_EQ(s.Row(13), Centred("(ANN SMITH, you have 45 minutes remaining)"));
  EXPECT_EQ(s.Row(14), "");
  EXPECT_EQ(s.Row(15), "");
  // The question has 43 characters, so it starts after (80 - 43) / 2 = 18 spaces, in column 19.
  // The 30 characters before the title put the title in columns 49 to 60 and the question mark in
  // 61, which is where the colours below change.
  EXPECT_EQ(s.Row(16), std::string(18, ' ') + "Are you sure you want to exit Zolvane List?");
  EXPECT_EQ(s.Color(16, 19), 1);
  EXPECT_EQ(s.Color(16, 49), 7);  // the title
  EXPECT_EQ(s.Color(16, 60), 7);
  EXPECT_EQ(s.Color(16, 61), 1);  // "?"
  EXPECT_EQ(s.Row(17), "");
  EXPECT_EQ(s.Row(18), Centred("Press (Y) or (N)"));
  EXPECT_EQ(s.Color(18, 33), 2);
  EXPECT_EQ(s.CursorRow(), 18);
  EXPECT_EQ(run.kit().attrFlag, 1);
}

TEST(ConfirmExitTest, Answers) {
  struct Case {
    const char* key;
    int status;     // how the run ends
    bool menuBack;  // the main menu drawn again from a cleared screen
  };
  const Case cases[] = {
      {"y", kExitGoodBye, false},   {"Y", kExitGoodBye, false},    {"n", kExitCallerGone, true},
      {"N", kExitCallerGone, true}, {"x", kExitCallerGone, false}, {"\r", kExitCallerGone, false},
      {"", kExitCallerGone, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("key '") + c.key + "'");
    SpineRun run;
    // The empty key stands for no key at all: the question must simply stay.
    if (*c.key != '\0') run.KeyAt(1, c.key);
    // After a Y at second 1 the good-bye takes three seconds; a hang-up at 10 leaves it room to
    // finish with its own status.
    run.HangUpAt(10);
    // Starting on the question itself means no menu has been drawn yet, so a menu title on row 2
    // can only come from the answer.
    EXPECT_EQ(run.Drive(ScreenId::ConfirmExit), c.status);
    VtermScreen& s = run.screen();
    if (c.status == kExitGoodBye) {
      EXPECT_NE(s.FindRow("Good-bye, ANN"), 0) << s.Dump();
    } else if (c.menuBack) {
      EXPECT_EQ(s.Row(2), Centred("Zolvane List Main Menu")) << s.Dump();
      EXPECT_EQ(s.FindRow("Are you sure"), 0);
    } else {
      EXPECT_NE(s.FindRow("Press (Y) or (N)"), 0) << s.Dump();
      EXPECT_EQ(run.h.channel.writes(), 1);  // no message for a wrong key
    }
  }
}

}  // namespace
}  // namespace zvl
