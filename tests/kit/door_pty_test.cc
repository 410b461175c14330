// The real program in a pseudo-terminal, as a stdio BBS runs it.
#include <gtest/gtest.h>
#include <signal.h>

#include "tests/support/door_harness.h"
#include "tests/support/pty_door.h"
#include "tests/support/run_delay.h"

namespace zvl {
namespace {

using testing::MonotonicNow;
using testing::PtyDoor;
using testing::TempDir;

constexpr std::string_view kBanner = "M A R L O W E N";
constexpr std::string_view kMenu = "Zolvane List Main Menu";

// A stdio door: comm type 0, no handle, 45 minutes, ANSI.
std::string Door32(TempDir& dir) {
  dir.Write("DOOR32.SYS",
            "0\r\n-1\r\n38400\r\nTest BBS 1.0\r\n12\r\nJane Doe\r\nJdoe\r\n50\r\n45\r\n1\r\n3\r\n");
  return dir.path() + "/DOOR32.SYS";
}

TEST(DoorPty, StartsShowsColourReadsKeyAndEndsWithGoodBye) {
  TempDir dir;
  PtyDoor door;
  ASSERT_TRUE(door.Start({Door32(dir)}));
  ASSERT_TRUE(door.WaitFor(kBanner)) << door.screen.Dump();
  // Three line ends, then the banner behind twenty blanks: blue hearts
  // around the maker's name in green.
  EXPECT_EQ(door.screen.FindRow(kBanner), 4);
  EXPECT_EQ(door.screen.Text(4, 21, 1), "\u2665");
  EXPECT_EQ(door.screen.Color(4, 21), 1);
  EXPECT_EQ(door.screen.Color(4, 24), 2);
  EXPECT_EQ(door.screen.Text(4, 24, 15), kBanner);
  const double titleAt = MonotonicNow();
  const testing::LoadFreeTimer sinceTitle([&] { return door.RunDelay(); });

  // The title stays for three seconds before the menu.
  ASSERT_TRUE(door.WaitFor(kMenu)) << door.screen.Dump();
  EXPECT_GE(MonotonicNow() - titleAt, 2.9);
  EXPECT_LT(sinceTitle.Seconds(), 4.0);
  EXPECT_NE(door.screen.FindRow(", you have 45 minutes remaining)"), 0) << door.screen.Dump();
  door.Send("5");
  ASSERT_TRUE(door.WaitFor("Press (Y) or (N)")) << door.screen.Dump();
  door.Send("Y");
  ASSERT_TRUE(door.WaitFor("Good-bye, ")) << door.screen.Dump();
  // And so does the good-bye before the caller goes back to the BBS.
  const double goodByeAt = MonotonicNow();
  EXPECT_EQ(door.WaitExit(6), 0);
  EXPECT_GE(MonotonicNow() - goodByeAt, 2.9);
}

TEST(DoorPty, ArrowAndFunctionKeysAreOneKeyEach) {
  TempDir dir;
  PtyDoor door;
  ASSERT_TRUE(door.Start({Door32(dir)}));
  ASSERT_TRUE(door.WaitFor(kMenu, 8)) << door.screen.Dump();
  // Read byte by byte, Page Down's "5" would ask the exit question and the
  // "y" would end the door. As keys, they select nothing. (A sequence split
  // across reads is the kit's test, on the fake clock: here the door's real
  // wait would make the outcome hang on the machine's load.)
  door.Send("\x1b[A");   // Up
  door.Send("\x1b[5~");  // Page Down
  door.Send("\x1bOA");   // Up in application cursor mode
  door.Send("y");
  door.Send("5");
  ASSERT_TRUE(door.WaitFor("Press (Y) or (N)")) << door.screen.Dump();
  EXPECT_EQ(door.screen.FindRow("Good-bye"), 0) << door.screen.Dump();
  door.Send("Y");
  ASSERT_TRUE(door.WaitFor("Good-bye, ")) << door.screen.Dump();
  EXPECT_EQ(door.WaitExit(6), 0);
}

TEST(DoorPty, SigtermFromTheBbsEndsWithStatus3) {
  TempDir dir;
  PtyDoor door;
  ASSERT_TRUE(door.Start({Door32(dir)}));
  ASSERT_TRUE(door.WaitFor(kBanner)) << door.screen.Dump();
  const testing::LoadFreeTimer sinceSent([&] { return door.RunDelay(); });
  kill(door.pid(), SIGTERM);
  EXPECT_EQ(door.WaitExit(2), 3);
  EXPECT_LT(sinceSent.Seconds(), 1.0);
}

TEST(DoorPty, IdleAtTheMenuCostsUnderOnePercentCpu) {
  TempDir dir;
  PtyDoor door;
  ASSERT_TRUE(door.Start({Door32(dir)}));
  ASSERT_TRUE(door.WaitFor(kMenu, 8)) << door.screen.Dump();
  const double cpuBefore = door.CpuSeconds();
  const double wallBefore = MonotonicNow();
  door.Drain(3);
  const double cpu = door.CpuSeconds() - cpuBefore;
  const double wall = MonotonicNow() - wallBefore;
  EXPECT_LT(cpu / wall, 0.01) << cpu << " s of CPU in " << wall << " s";
}

TEST(DoorPty, Utf8SendsTheHeartAsUnicode) {
  TempDir dir;
  PtyDoor door(/*utf8Screen=*/true);
  ASSERT_TRUE(door.Start({"--utf8", Door32(dir)}));
  ASSERT_TRUE(door.WaitFor(kBanner)) << door.screen.Dump();
  EXPECT_NE(door.output.find("\xE2\x99\xA5"), std::string::npos);
  EXPECT_EQ(door.output.find('\x03'), std::string::npos);
  EXPECT_EQ(door.screen.Text(4, 21, 1), "\u2665");
  EXPECT_EQ(door.screen.Text(4, 59, 1), "\u2665");
}

// --charset auto on the real program: the terminal's own answer picks what
// the title's heart is sent as.
TEST(DoorPty, CharsetAutoFollowsTheTerminal) {
  for (bool utf8Terminal : {true, false}) {
    TempDir dir;
    PtyDoor door(utf8Terminal);
    ASSERT_TRUE(door.Start({"--charset", "auto", Door32(dir)}));
    ASSERT_TRUE(door.WaitFor(kBanner)) << door.screen.Dump();
    EXPECT_EQ(door.screen.Text(4, 21, 1), "\u2665") << utf8Terminal;
    EXPECT_EQ(door.output.find("\xE2\x99\xA5") != std::string::npos, utf8Terminal);
    // The question left nothing on the screen above the title.
    EXPECT_EQ(door.screen.Row(1), "") << door.screen.Dump();
  }
}

TEST(DoorPty, CharsetAutoOnASilentTerminalIsCp437AndKeepsTheKeys) {
  TempDir dir;
  PtyDoor door;
  door.answerQueries = false;
  const double startedAt = MonotonicNow();
  ASSERT_TRUE(door.Start({"--charset", "auto", Door32(dir)}));
  door.Send("5");  // typed before the door has its answer
  ASSERT_TRUE(door.WaitFor(kBanner)) << door.screen.Dump();
  EXPECT_GE(MonotonicNow() - startedAt, 0.5);
  EXPECT_NE(door.output.find('\x03'), std::string::npos);
  // The key waited through the title and answers the main menu.
  ASSERT_TRUE(door.WaitFor("Press (Y) or (N)")) << door.screen.Dump();
  door.Send("Y");
  EXPECT_EQ(door.WaitExit(6), 0);
}

// The sysop's own run asks the terminal by default, so a UTF-8 terminal
// shows the title's hearts; a charset given anywhere on the line wins.
TEST(DoorPty, LocalRunAsksTheTerminalUnlessToldTheCharset) {
  const struct {
    std::vector<std::string> args;
    bool utf8Sent;
  } cases[] = {
      {{"--local"}, true},
      {{"--charset", "cp437", "--local"}, false},
      {{"--local", "--charset=cp437"}, false},
  };
  for (const auto& c : cases) {
    PtyDoor door(/*utf8Screen=*/true);
    ASSERT_TRUE(door.Start(c.args));
    ASSERT_TRUE(door.WaitFor(kBanner)) << door.screen.Dump();
    const std::string what = ::testing::PrintToString(c.args);
    EXPECT_EQ(door.output.find("\xE2\x99\xA5") != std::string::npos, c.utf8Sent) << what;
    EXPECT_EQ(door.output.find('\x03') != std::string::npos, !c.utf8Sent) << what;
    if (c.utf8Sent) {
      EXPECT_EQ(door.screen.Text(4, 21, 1), "\u2665") << what;
    }
  }
}

TEST(DoorPty, LocalRunUsesTheGivenNameAndMinutes) {
  PtyDoor door;
  ASSERT_TRUE(door.Start({"--local", "--name", "Pat Quill", "--minutes", "7"}));
  ASSERT_TRUE(door.WaitFor(kMenu, 8)) << door.screen.Dump();
  EXPECT_NE(door.screen.FindRow(", you have 7 minutes remaining)"), 0) << door.screen.Dump();
  door.Send("5");
  ASSERT_TRUE(door.WaitFor("Press (Y) or (N)")) << door.screen.Dump();
  door.Send("y");
  ASSERT_TRUE(door.WaitFor("Good-bye, Pat")) << door.screen.Dump();
  EXPECT_EQ(door.WaitExit(6), 0);
}

}  // namespace
}  // namespace zvl
