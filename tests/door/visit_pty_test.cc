// A caller's whole visit on the real program in a pseudo-terminal, over a
// directory built by zvldata: what the BBS starts is what the caller gets.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/door_harness.h"
#include "tests/support/pty_door.h"
#include "tests/tools/zvldata_fixture.h"

namespace zvl {
namespace {

using testing::PtyDoor;
using testing::TempDir;
using testing::VtermScreen;

std::string Door32(const TempDir& dir) {
  dir.Write("DOOR32.SYS",
            "0\r\n-1\r\n38400\r\nTest BBS 1.0\r\n12\r\nJane Doe\r\nJdoe\r\n50\r\n45\r\n1\r\n3\r\n");
  return dir.path() + "/DOOR32.SYS";
}

// Last visible row containing `needle`, 0 if none: records follow each
// other down the pager's screen.
int LastRow(const VtermScreen& s, std::string_view needle) {
  for (int row = s.rows(); row >= 1; --row) {
    if (s.Row(row).find(needle) != std::string::npos) return row;
  }
  return 0;
}

TEST(VisitPty, StateSearchPagedFromStartToGoodBye) {
  TempDir scratch, data;
  ASSERT_EQ(zvldata::testing::BuildFrom(scratch, zvldata::testing::kFixtureCsv, data.path()), 0);
  PtyDoor door;
  ASSERT_TRUE(door.Start({"--data", data.path(), Door32(scratch)}));
  VtermScreen& s = door.screen;
  ASSERT_TRUE(door.WaitFor("Press Choice  (1 to 5)")) << s.Dump();

  door.Send("1");
  ASSERT_TRUE(door.WaitFor("Press Choice  (A to J)")) << s.Dump();
  const int title = s.FindRow("Zolvane State List Menu");
  ASSERT_NE(title, 0) << s.Dump();
  // Items padded to one length line up when centred.
  const int first = s.FindRow("(A) List By State");
  const int last = s.FindRow("(J) Return to Main Menu");
  ASSERT_GT(last, first);
  EXPECT_EQ(s.Row(first).find('('), s.Row(last).find('(')) << s.Dump();

  door.Send("A");
  ASSERT_TRUE(door.WaitFor("Press Choice (1 to 3)")) << s.Dump();
  EXPECT_NE(s.FindRow("( Zolvane State List - By State )"), 0) << s.Dump();
  EXPECT_NE(s.FindRow("(2)=Pick A Specific State"), 0) << s.Dump();

  door.Send("2");
  ASSERT_TRUE(door.WaitFor("Type in desired State, leave blank to exit, and Press (ENTER)"))
      << s.Dump();
  ASSERT_TRUE(door.WaitFor("-----")) << s.Dump();
  door.Send("tx\r");

  // The first match, record 1, under its headings and in its colours.
  ASSERT_TRUE(door.WaitFor("(N)ext, (P)revious, (R)estart, (E)xit, (M)enu")) << s.Dump();
  EXPECT_NE(door.output.find("Working! Please Wait!"), std::string::npos);
  EXPECT_NE(s.FindRow("(45 min.), (N)ext, (P)revious, (R)estart, (E)xit, (M)enu"), 0) << s.Dump();
  const int heads = s.FindRow("State  City             Hub ID    Node ID");
  ASSERT_NE(heads, 0) << s.Dump();
  EXPECT_EQ(s.Color(heads, 1), 1);
  const int values = heads + 1;
  EXPECT_EQ(s.Row(values), "TX     Turkey           200       200/2") << s.Dump();
  EXPECT_EQ(s.Color(values, 1), 2);
  EXPECT_EQ(s.Color(values, 8), 5);
  EXPECT_EQ(s.Color(values, 25), 3);
  EXPECT_EQ(s.Color(values, 35), 7);
  const int names = s.FindRow("Copper Lantern");
  ASSERT_NE(names, 0) << s.Dump();
  EXPECT_EQ(s.Color(names, 1), 7);
  EXPECT_NE(s.Row(names).find("(555) 010-2000"), std::string::npos) << s.Dump();
  EXPECT_NE(s.Row(names).find("Ann Orvley"), std::string::npos) << s.Dump();

  // N steps to record 3, then wraps to record 1 with the message in red.
  door.Send("N");
  ASSERT_TRUE(door.WaitFor("Blue Den")) << s.Dump();
  door.Send("n");
  ASSERT_TRUE(door.WaitFor(">>> end of search data <<<")) << s.Dump();
  const int wrap = s.FindRow(">>> end of search data <<<");
  EXPECT_EQ(s.Color(wrap, static_cast<int>(s.Row(wrap).find('>')) + 1), 4) << s.Dump();
  // Record 1 again below the message, and its prompt.
  EXPECT_TRUE(door.WaitUntil([&] { return LastRow(s, "(M)enu") > wrap; })) << s.Dump();
  const int again = LastRow(s, "Copper Lantern");
  EXPECT_GT(again, wrap) << s.Dump();
  EXPECT_EQ(LastRow(s, "(M)enu"), again + 2) << s.Dump();

  // E back to the sub-menu, 3 to the list menu, J to the main menu.
  door.Send("E");
  ASSERT_TRUE(door.WaitFor("Press Choice (1 to 3)")) << s.Dump();
  door.Send("3");
  ASSERT_TRUE(door.WaitFor("Press Choice  (A to J)")) << s.Dump();
  door.Send("J");
  ASSERT_TRUE(door.WaitFor("Press Choice  (1 to 5)")) << s.Dump();
  EXPECT_NE(s.FindRow("Zolvane List Main Menu"), 0) << s.Dump();

  door.Send("5");
  ASSERT_TRUE(door.WaitFor("Press (Y) or (N)")) << s.Dump();
  EXPECT_NE(s.FindRow("Are you sure you want to exit"), 0) << s.Dump();
  door.Send("Y");
  ASSERT_TRUE(door.WaitFor("Good-bye, ")) << s.Dump();
  EXPECT_EQ(door.WaitExit(6), 0);
}

}  // namespace
}  // namespace zvl
