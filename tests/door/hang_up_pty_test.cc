// Callers who hang up: closing the terminal at any kind of wait ends the
// real program quickly with the caller-gone status and leaves no process.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/support/door_harness.h"
#include "tests/support/pty_door.h"
#include "tests/support/run_delay.h"
#include "tests/tools/zvldata_fixture.h"

namespace zvl {
namespace {

using testing::PtyDoor;
using testing::TempDir;

// An empty `send` types nothing and only waits, as the first step of a visit does while the door
// starts up.
struct Step {
  std::string send;
  std::string waitFor;
};

struct HangUpCase {
  std::string wait;
  bool withData;
  std::vector<Step> steps;
};

// The defaults describe a failed run, so one that stops early cannot pass for a clean exit.
struct Outcome {
  bool reached = false;
  std::string screen;
  int status = -1;
  double seconds = -1;
  bool processLeft = true;
};

// Runs on a thread of its own, so it checks nothing itself: it returns early with `reached` false
// and the screen it got stuck on, and the test's main thread does the judging.
Outcome HangUpAt(const HangUpCase& c, const std::string& dataDir, const std::string& dropFile) {
  Outcome out;
  PtyDoor door;
  if (!door.Start({"--data", dataDir, dropFile})) return out;
  for (const Step& step : c.steps) {
    if (!step.send.empty()) door.Send(step.send);
    if (!door.WaitFor(step.waitFor)) {
      out.screen = door.screen.Dump();
      return out;
    }
  }
  out.reached = true;
  // Ten doors at once: the time leaves out what the load held them back.
  const testing::LoadFreeTimer sinceClosed([&] { return door.RunDelay(); });
  door.HangUp();
  // The limit of 2 seconds is wider than the 1 second the test allows, so a door that takes 1.5 is
  // still timed and shows its real status.
  out.status = door.WaitExit(2);
  out.seconds = sinceClosed.Seconds();
  // Signal 0 is not delivered; it only asks whether the pid exists. An ended child that nobody has
  // waited for still counts as existing, so this has to follow WaitExit.
  out.processLeft = kill(door.pid(), 0) == 0;
  return out;
}

TEST(HangUpPty, EveryKindOfWaitEndsWithinOneSecondWithStatus3) {
  const std::string kMainMenu = "Press Choice  (1 to 5)";
  const std::string kListMenu = "Press Choice  (A to J)";
  const std::string kSubMenu = "Press Choice (1 to 3)";
  const std::string kPrompt = "Type in desired State";
  const std::vector<Step> toSubMenu = {{"", kMainMenu}, {"1", kListMenu}, {"A", kSubMenu}};
  // Takes `steps` by value, so `toSubMenu` stays as it is for the next case.
  auto then = [](std::vector<Step> steps, std::vector<Step> more) {
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
  };
  // The last step of each case lands on the wait under test. "tx" without Enter leaves the prompt
  // open, while "tx\r" goes on to the pager.
  const HangUpCase cases[] = {
      {"title, three-second wait", true, {{"", "M A R L O W E N"}}},
      {"main menu", true, {{"", kMainMenu}}},
      {"list menu", true, {{"", kMainMenu}, {"1", kListMenu}}},
      {"sub-menu", true, toSubMenu},
      {"search prompt, text typed", true, then(toSubMenu, {{"2", kPrompt}, {"tx", "tx"}})},
      {"pager", true, then(toSubMenu, {{"2", kPrompt}, {"tx\r", "(M)enu"}})},
      {"pause on a help page",
       true,
       {{"", kMainMenu}, {"3", "(1) Help on (State List)"}, {"1", "[Press any key]"}}},
      {"pause on the no-data notice",
       false,
       {{"", kMainMenu}, {"1", "There is currently no data"}, {"", "[Press any key]"}}},
      {"exit question", true, {{"", kMainMenu}, {"5", "Press (Y) or (N)"}}},
      {"good-bye, three-second wait",
       true,
       {{"", kMainMenu}, {"5", "Press (Y) or (N)"}, {"Y", "Good-bye, "}}},
  };

  TempDir scratch, data, empty;
  ASSERT_EQ(zvldata::testing::BuildFrom(scratch, zvldata::testing::kFixtureCsv, data.path()), 0);
  scratch.Write(
      "DOOR32.SYS",
      "0\r\n-1\r\n38400\r\nTest BBS 1.0\r\n12\r\nJane Doe\r\nJdoe\r\n50\r\n45\r\n1\r\n3\r\n");
  const std::string drop = scratch.path() + "/DOOR32.SYS";

  // Each run sits through the title's three seconds: run them side by side.
  constexpr size_t kCases = std::size(cases);
  // Sized before any thread starts: each run writes only its own element, so no lock is needed and
  // nothing moves.
  std::vector<Outcome> outcomes(kCases);
  std::vector<std::thread> runs;
  for (size_t i = 0; i < kCases; ++i) {
    runs.emplace_back([&, i] {
      outcomes[i] = HangUpAt(cases[i], cases[i].withData ? data.path() : empty.path(), drop);
    });
  }
  // Joined before the first ASSERT below, since returning with a joinable thread would terminate
  // the program.
  for (std::thread& t : runs) t.join();

  for (size_t i = 0; i < kCases; ++i) {
    const Outcome& o = outcomes[i];
    SCOPED_TRACE(cases[i].wait);
    ASSERT_TRUE(o.reached) << o.screen;
    EXPECT_EQ(o.status, 3);
    EXPECT_LT(o.seconds, 1.0);
    EXPECT_FALSE(o.processLeft);
  }
}

}  // namespace
}  // namespace zvl
