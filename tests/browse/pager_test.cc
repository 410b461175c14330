#include "browse/pager.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "tests/data/door_fixture.h"

namespace zvl::testing {
namespace {

constexpr std::string_view kStateHeader2 =
    "BBS Name                        Phone Number    Sysop Name";
constexpr std::string_view kHubHeader1 = "HUB       Node ID   BBS Name";

std::string Trim(std::string_view s) {
  const size_t end = s.find_last_not_of(' ');
  return end == std::string_view::npos ? "" : std::string(s.substr(0, end + 1));
}

struct PagerTest : DoorTest {
  PagerTest() {
    std::string state, hub;
    for (int i = 1; i <= 8; ++i) {
      const std::string name = "BBS " + std::to_string(i);
      state += StateBytes({"TX", "Town", "HUB1", "NODE", name, "555", "Sy"});
      hub += HubBytes({"HUB1", "NODE", name, "555", "9600", "Sy"});
    }
    Write("STATE.DAT", state);
    Write("HUB.DAT", hub);
  }

  void Order(List list, const std::vector<int>& numbers) {
    RecordOrder& order = list == List::State ? *door.stateOrder : *door.hubOrder;
    for (size_t i = 0; i < numbers.size(); ++i) order[i + 1] = static_cast<int16_t>(numbers[i]);
    door.orderCount = static_cast<int16_t>(numbers.size());
  }

  // Pages with the scripted keys; the caller hangs up after the last one.
  std::optional<PagerResult> Page(List list, std::string_view keys) {
    for (const char c : keys) h.Keys(std::string(1, c));
    h.channel.HangUpAtEnd();
    std::optional<PagerResult> result;
    UntilEnd([&] { result = RecordPager(door, list); });
    return result;
  }

  // The BBS names shown and the wrap messages, in the order they came.
  std::vector<std::string> Shown() const { return ShownIn(Lines()); }
  static std::vector<std::string> ShownIn(const std::vector<std::string>& lines) {
    std::vector<std::string> shown;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      if (lines[i] == kStateHeader2) shown.push_back(Trim(lines[i + 1].substr(0, 30)));
      if (lines[i] == kHubHeader1) shown.push_back(Trim(lines[i + 1].substr(20, 30)));
      if (lines[i] == ">>> end of search data <<<") shown.push_back("end");
      if (lines[i] == ">>> start of search data <<<") shown.push_back("start");
    }
    return shown;
  }
};

using Names = std::vector<std::string>;

TEST_F(PagerTest, StepsAndWrapsAtBothEnds) {
  Order(List::State, {2, 3, 1});
  // Lower-case keys act as their capitals; r restarts from the middle.
  EXPECT_EQ(Page(List::State, "NNNPPRnrpe"), PagerResult::Exit);
  EXPECT_EQ(Shown(), (Names{"BBS 2", "BBS 3", "BBS 1", "end", "BBS 2", "start", "BBS 1", "BBS 3",
                            "BBS 2", "BBS 3", "BBS 2", "start", "BBS 1"}));
  EXPECT_NE(door.dataChannel, nullptr);  // E leaves the file open
  EXPECT_EQ(h.screen.Bells(), 3);        // one for each wrap message
}

TEST_F(PagerTest, SingleEntryWrapsOntoItselfWithTheMessagesInColour4) {
  Order(List::Hub, {5});
  EXPECT_EQ(Page(List::Hub, "np"), std::nullopt);  // still paging when the caller left
  EXPECT_EQ(Shown(), (Names{"BBS 5", "end", "BBS 5", "start", "BBS 5"}));
  for (const char* message : {">>> end of search data <<<", ">>> start of search data <<<"}) {
    const int row = h.screen.FindRow(message);
    ASSERT_GT(row, 0) << h.screen.Dump();
    EXPECT_EQ(h.screen.Color(row, 1), 4);
    // After the prompt's line: a blank line, the message, a blank line, the record.
    EXPECT_EQ(h.screen.Row(row - 1), "");
    EXPECT_EQ(h.screen.Row(row + 1), "");
    EXPECT_EQ(h.screen.Row(row + 2), kHubHeader1);
  }
  EXPECT_EQ(h.screen.Bells(), 2);
}

TEST_F(PagerTest, PreviousNeverGoesPastTheFilesLastRecord) {
  // Ten entries but eight records: entries 9 and 10 read as blank records.
  Order(List::State, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  door.stateOrder->at(8) = 8;
  Page(List::State, "PNNP");
  EXPECT_EQ(Shown(), (Names{"BBS 1", "start", "BBS 8", "", "", "BBS 8"}));
  EXPECT_EQ(Count("#"), 0);
}

TEST_F(PagerTest, PreviousFromTheStartOfALongerIndexThanItsFile) {
  // A one-record file steps back onto its record; an empty one leaves the
  // position where the wrap put it: blank records, never entry 0.
  const struct Case {
    int records;
    Names shown;
  } cases[] = {{1, {"BBS 1", "start", "BBS 1", "start", "BBS 1"}}, {0, {"", "start", "", ""}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.records) + " records");
    DoorRig rig;
    rig.Write("STATE.DAT", c.records ? StateBytes({"TX", "Town", "", "", "BBS 1"}) : "");
    for (int i = 1; i <= 3; ++i) rig.door.stateOrder->at(static_cast<size_t>(i)) = i;
    rig.door.orderCount = 3;
    rig.h.Keys("PP");
    rig.h.channel.HangUpAtEnd();
    rig.UntilEnd([&] { RecordPager(rig.door, List::State); });
    EXPECT_EQ(ShownIn(rig.Lines()), c.shown) << rig.h.screen.Dump();
    EXPECT_EQ(rig.Count("Error"), 0);
  }
}

TEST_F(PagerTest, PromptAndIgnoredKeys) {
  Order(List::State, {4, 5});
  // Q, a blank, an arrow key and Enter change nothing; M closes the file.
  h.Keys("Q");
  h.Keys(" ");
  h.Keys("\x1b[A");
  h.Keys("\r");
  EXPECT_EQ(Page(List::State, "m"), PagerResult::Menu);
  EXPECT_EQ(Shown(), Names{"BBS 4"});
  EXPECT_EQ(door.dataChannel, nullptr);

  const std::string prompt = "(45 min.), (N)ext, (P)revious, (R)estart, (E)xit, (M)enu ";
  const int row = h.screen.FindRow("(45 min.)");
  ASSERT_GT(row, 0) << h.screen.Dump();
  EXPECT_EQ(h.screen.Text(row, 1, static_cast<int>(prompt.size())), prompt);
  EXPECT_EQ(h.screen.Color(row, 1), 7);
  EXPECT_EQ(h.screen.CursorRow(), row);
  EXPECT_EQ(h.screen.CursorCol(), static_cast<int>(prompt.size()) + 1);
  // The screen was cleared on entry: a blank first line, a blank line, the record.
  EXPECT_EQ(h.screen.Row(1), "");
  EXPECT_EQ(h.screen.Row(2), "");
  EXPECT_EQ(h.screen.Row(3), "State  City             Hub ID    Node ID");
}

TEST_F(PagerTest, MinutesInThePromptHaveNoBlank) {
  Order(List::State, {1});
  kit.minutesLeft = 5;
  h.channel.HangUpAtEnd();
  UntilEnd([&] { RecordPager(door, List::State); });
  const int row = h.screen.FindRow(" min.)");
  ASSERT_GT(row, 0) << h.screen.Dump();
  EXPECT_EQ(h.screen.Text(row, 1, 16), "(5 min.), (N)ext");
}

TEST_F(PagerTest, ReopensAndRecountsOnEntryAndArmsTheTrap) {
  Order(List::Hub, {1});
  door.hubCount = 2;
  Page(List::Hub, "");
  EXPECT_EQ(door.hubCount, 8);
  EXPECT_EQ(door.route, ErrorRoute::HubTrap);
  EXPECT_EQ(door.openContext, OpenContext::None);
}

TEST_F(PagerTest, AFailedReopenStillPagesAndTheFirstReadEndsTheDoor) {
  Order(List::State, {1});
  files.FailOpen("STATE.DAT", err::kPermissionDenied);
  h.channel.HangUpAtEnd();
  const int status = UntilEnd([&] { RecordPager(door, List::State); });
  EXPECT_EQ(status, kExitFatalError);  // the door-wide handler's fatal end
  EXPECT_EQ(door.openContext, OpenContext::None);
}

TEST_F(PagerTest, AnEntryOfZeroEndsInTheDatabaseError) {
  // The caller leaves at the error screen's pause, so it stays in view.
  Order(List::State, {1, 0});
  h.Keys("N");
  h.channel.HangUpAtEnd();
  EXPECT_EQ(UntilEnd([&] { RecordPager(door, List::State); }), kExitCallerGone);
  EXPECT_EQ(Count("Error in  63in line  220"), 1);
  EXPECT_EQ(Count("An unknown internal error has occured with the database"), 1);
}

TEST_F(PagerTest, TheDatabaseErrorPauseLeadsToTheGoodBye) {
  Order(List::State, {1, 0});
  h.Keys("N");
  h.Keys("x");  // the key for the database error's pause
  EXPECT_EQ(UntilEnd([&] { RecordPager(door, List::State); }), kExitGoodBye);
  EXPECT_GT(h.screen.FindRow("Good-bye, ANN SMITH"), 0) << h.screen.Dump();
  EXPECT_EQ(door.dataChannel, nullptr);
}

}  // namespace
}  // namespace zvl::testing
