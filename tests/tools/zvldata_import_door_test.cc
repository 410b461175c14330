// The real door on a directory imported from the sample nodelist: a caller
// finds systems by node ID and North American numbers by area code.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/pty_door.h"
#include "tests/support/temp_dir.h"
#include "zvldata/app/app.h"

namespace zvldata {
namespace {

using zvl::testing::PtyDoor;
using zvl::testing::TempDir;
using zvl::testing::VtermScreen;

// From the main menu to the State list's "Pick A Specific ..." prompt of
// option `letter`, then the search for `key`.
void SearchStateList(PtyDoor& door, const std::string& letter, const std::string& key) {
  VtermScreen& s = door.screen;
  door.Send("1");
  ASSERT_TRUE(door.WaitFor("Press Choice  (A to J)")) << s.Dump();
  door.Send(letter);
  ASSERT_TRUE(door.WaitFor("Press Choice (1 to 3)")) << s.Dump();
  door.Send("2");
  ASSERT_TRUE(door.WaitFor("leave blank to exit")) << s.Dump();
  ASSERT_TRUE(door.WaitFor("-----")) << s.Dump();
  door.Send(key + "\r");
  ASSERT_TRUE(door.WaitFor("(N)ext, (P)revious, (R)estart, (E)xit, (M)enu")) << s.Dump();
}

TEST(ZvldataImportDoor, SampleNodelistFoundByNodeIdAndAreaCode) {
  TempDir data;
  std::ostringstream out, err;
  ASSERT_EQ(RunZvldata({"import", ZVL_SOURCE_DIR "/sample/zvlnet.351", data.path()}, out, err), 0)
      << err.str();

  PtyDoor door;
  ASSERT_TRUE(door.Start({"--local", "--name", "Pat Quill", "--data", data.path()}));
  VtermScreen& s = door.screen;
  ASSERT_TRUE(door.WaitFor("Press Choice  (1 to 5)")) << s.Dump();

  // List By Node ID, "102/": the Host of net 102 first, then its nodes.
  SearchStateList(door, "D", "102/");
  const int heads = s.FindRow("State  City             Hub ID    Node ID");
  ASSERT_NE(heads, 0) << s.Dump();
  EXPECT_EQ(s.Row(heads + 1), "WA     Seattle          102/0     102/0") << s.Dump();
  EXPECT_NE(s.FindRow("ZvlNet Seattle Net 102"), 0) << s.Dump();
  door.Send("N");
  ASSERT_TRUE(door.WaitFor("Wandering Mailbag")) << s.Dump();
  EXPECT_NE(s.FindRow("WA     Tacoma           102/100   102/100"), 0) << s.Dump();
  door.Send("M");
  ASSERT_TRUE(door.WaitFor("Press Choice  (A to J)")) << s.Dump();
  door.Send("J");
  ASSERT_TRUE(door.WaitFor("Press Choice  (1 to 5)")) << s.Dump();

  // List By Phone Number, "(503": the nodelist's 1-503-... in the form the
  // area-code search expects.
  SearchStateList(door, "F", "(503");
  const int names = s.FindRow("Crimson Garden");
  ASSERT_NE(names, 0) << s.Dump();
  EXPECT_NE(s.Row(names).find("(503) 555-0100"), std::string::npos) << s.Dump();
  EXPECT_NE(s.FindRow("OR     Oakhaven         10/0      10/5"), 0) << s.Dump();
  door.HangUp();
  door.WaitExit(6);
}

}  // namespace
}  // namespace zvldata
