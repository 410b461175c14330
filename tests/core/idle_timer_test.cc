#include "core/idle_timer.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/door.h"
#include "door/screens.h"
#include "tests/door/spine_fixture.h"

namespace zvl {
namespace {

using testing::SpineRun;

// Checks at given idle times after StartWaiting, and the warning count after
// each; a negative count means the good-bye ended the door at that check.
struct Timeline {
  const char* name;
  std::vector<double> checks;
  std::vector<int> warnings;
};

TEST(IdleTimerTest, Timelines) {
  const Timeline cases[] = {
      {"exactly 180.0 gives none", {180.0}, {0}},
      {"just after 180", {180.001}, {1}},
      {"each warning once", {185, 200, 209.9}, {1, 1, 1}},
      {"all four in order", {181, 211, 241, 271, 299}, {1, 2, 3, 4, 4}},
      {"late checks, one per check", {275, 275, 275, 275, 275}, {1, 2, 3, 4, 4}},
      {"exactly 300.0 does not end", {300.0, 300.0}, {1, 2}},
      {"after 300 ends with no warning given", {300.01}, {-1}},
      {"after 300 ends after warnings", {181, 211, 241, 271, 300.05}, {1, 2, 3, 4, -1}},
  };
  for (const Timeline& c : cases) {
    SCOPED_TRACE(c.name);
    SpineRun run;
    Door& door = run.door();
    StartWaiting(door);
    const double t0 = run.h.clock.Now();
    int bells = 0;
    for (size_t i = 0; i < c.checks.size(); ++i) {
      run.h.clock.Set(t0 + c.checks[i]);
      const int status = run.Until([&] { CheckIdle(door); });
      run.kit().Flush();
      if (c.warnings[i] < 0) {
        EXPECT_EQ(status, kExitGoodBye);
        EXPECT_NE(run.screen().FindRow("Good-bye"), 0);
        break;
      }
      ASSERT_EQ(status, -1) << "check " << i;
      EXPECT_EQ(door.idle.idleWarnings, c.warnings[i]) << "check " << i;
      bells = c.warnings[i];
      EXPECT_EQ(static_cast<int>(run.bellTimes.size()), bells) << "check " << i;
    }
  }
}

TEST(IdleTimerTest, SignalIsTheBellAlone) {
  SpineRun run;
  Door& door = run.door();
  StartWaiting(door);
  run.kit().outText = "pending";
  run.h.clock.Advance(181);
  CheckIdle(door);
  run.kit().Flush();
  EXPECT_EQ(run.h.channel.output(), "\a");
  EXPECT_EQ(run.kit().outText, "pending");  // still waits for its own show
}

TEST(IdleTimerTest, StartWaitingClearsAndNoteActivityKeepsCount) {
  SpineRun run;
  Door& door = run.door();
  run.kit().choiceText = "x";
  run.kit().typedText = "abc";
  StartWaiting(door);
  EXPECT_EQ(run.kit().choiceText, "");
  EXPECT_EQ(run.kit().typedText, "");
  run.h.clock.Advance(185);
  CheckIdle(door);
  EXPECT_EQ(door.idle.idleWarnings, 1);
  NoteActivity(door);
  EXPECT_EQ(door.idle.idleWarnings, 1);
  EXPECT_EQ(door.idle.idleStart, run.h.clock.Now());
  // The check after an unaccepted key starts the count again.
  run.kit().choiceText = "x";
  CheckIdle(door);
  EXPECT_EQ(door.idle.idleWarnings, 0);
}

TEST(IdleTimerTest, AtTheMenuOneBellAt185) {
  SpineRun run;
  run.HangUpAt(185);
  EXPECT_EQ(run.Drive(ScreenId::MainMenu), kExitCallerGone);
  ASSERT_EQ(run.bellTimes.size(), 1u);
  EXPECT_GT(run.bellTimes[0] - run.start, 180.0);
  EXPECT_LE(run.bellTimes[0] - run.start, 180.3);
  EXPECT_EQ(run.h.channel.writes(), 2);  // the menu, then the bell alone
  EXPECT_EQ(run.screen().FindRow("Zolvane List Main Menu"), 2);
}

// The door polls four times a second; each warning still comes within 0.3 s
// of its time.
TEST(IdleTimerTest, AtTheMenuFourBellsThenGoodBye) {
  SpineRun run;
  EXPECT_EQ(run.Drive(ScreenId::MainMenu), kExitGoodBye);
  ASSERT_EQ(run.bellTimes.size(), 4u);
  const double due[] = {180, 210, 240, 270};
  for (int i = 0; i < 4; ++i) {
    EXPECT_GT(run.bellTimes[i] - run.start, due[i]);
    EXPECT_LE(run.bellTimes[i] - run.start, due[i] + 0.3);
  }
  // The good-bye just after 300 s, then its three seconds.
  EXPECT_GT(run.Elapsed(), 303.0);
  EXPECT_LE(run.Elapsed(), 303.3);
  EXPECT_NE(run.screen().FindRow("Good-bye, ANN SMITH"), 0);
}

TEST(IdleTimerTest, KeyAfterFirstSignalRestarts) {
  SpineRun run;
  run.KeyAt(200, "x");
  run.HangUpAt(385);
  EXPECT_EQ(run.Drive(ScreenId::MainMenu), kExitCallerGone);
  ASSERT_EQ(run.bellTimes.size(), 2u);
  EXPECT_LT(run.bellTimes[0] - run.start, 181);
  EXPECT_GT(run.bellTimes[1] - run.start, 380);
  EXPECT_LE(run.bellTimes[1] - run.start, 380.3);
}

// A line prompt's loop, as the search prompts run it.
TEST(IdleTimerTest, TypingAtALinePromptNeverTimesOut) {
  SpineRun run;
  Door& door = run.door();
  run.KeyAt(1, "t");
  const int status = run.Until([&] {
    StartWaiting(door);
    while (run.Elapsed() < 1000) {
      run.kit().KitGetLine();
      if (!run.kit().choiceText.empty()) NoteActivity(door);
      CheckIdle(door);
    }
  });
  EXPECT_EQ(status, -1);
  EXPECT_TRUE(run.bellTimes.empty());
  EXPECT_EQ(run.kit().typedText, "t");
}

}  // namespace
}  // namespace zvl
