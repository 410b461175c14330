#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/door.h"
#include "door/screens.h"
#include "tests/door/spine_fixture.h"

namespace zvl {
namespace {

using testing::SpineRun;

// Wandering through the menus for a long time must not deepen the stack:
// every screen returns the next one to the loop.
TEST(ScreenLoopTest, TwentyThousandScreenChangesKeepTheStackFlat) {
  CallerInfo caller = testing::DoorHarness::DefaultCaller();
  caller.secondsLeft = 24 * 3600;
  SpineRun run(caller);
  run.door().stateDataOk = 1;
  run.door().hubDataOk = 1;
  // Nine screen changes a round: main, main, state, hub, state, main, help,
  // main, exit question, main.
  const std::string round = "41GFJ335N";
  constexpr int kRounds = 2300;
  constexpr int kRoundsPerBurst = 10;  // keys typed ahead arrive together
  std::string burst;
  for (int r = 0; r < kRoundsPerBurst; ++r) burst += round;
  double at = 1;
  for (int r = 0; r < kRounds; r += kRoundsPerBurst) {
    run.KeyAt(at, burst);
    at += 0.5;
  }
  run.KeyAt(at, "5Y");

  // The screen itself is not looked at here; skip the emulator for speed.
  uintptr_t afterFirstBurst = 0;
  uintptr_t beforeExit = 0;
  run.h.channel.onWrite = [&](std::string_view) {
    if (run.Elapsed() > 1.2 && afterFirstBurst == 0) afterFirstBurst = run.h.channel.lowestStack;
    if (run.Elapsed() < at - 0.1) beforeExit = run.h.channel.lowestStack;
  };
  EXPECT_EQ(run.Drive(ScreenId::MainMenu), kExitGoodBye);
  ASSERT_NE(afterFirstBurst, 0u);
  EXPECT_GT(kRounds * 9, 20000);
  // After 20,000 more changes the deepest point is where the first ninety
  // changes already reached.
  EXPECT_LE(beforeExit, afterFirstBurst);
  EXPECT_LE(afterFirstBurst - beforeExit, 1024u);
  EXPECT_EQ(run.kit().colorOn, kRounds % 2 == 0 ? 1 : 0);
}

}  // namespace
}  // namespace zvl
