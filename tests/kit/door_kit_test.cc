#include "kit/door_kit.h"

#include <gtest/gtest.h>

#include "tests/support/fake_clock.h"
#include "tests/support/scripted_channel.h"
#include "tests/support/vterm_screen.h"

namespace zvl {
namespace {

using testing::FakeClock;
using testing::ScriptedChannel;
using testing::VtermScreen;

struct KitFixture : ::testing::Test {
  FakeClock clock;
  ScriptedChannel channel{clock};
  VtermScreen screen;
  DoorKit kit{channel, clock, CallerInfo{}};
  void SetUp() override {
    channel.onWrite = [this](std::string_view b) { screen.Feed(b); };
    kit.KitOpenDoor();
  }
};

TEST_F(KitFixture, CentredLineInColour) {
  kit.textColor = 2;
  kit.centreNext = 1;
  kit.outText = "Hello";
  kit.KitShowLine();
  kit.Flush();
  EXPECT_EQ(screen.Row(1), std::string(37, ' ') + "Hello");
  EXPECT_EQ(screen.Color(1, 38), 2);
  EXPECT_EQ(screen.CursorRow(), 2);
  EXPECT_EQ(screen.CursorCol(), 1);
}

}  // namespace
}  // namespace zvl
