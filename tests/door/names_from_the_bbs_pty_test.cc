// Names the BBS writes into the drop file came from its users (and its
// sysop's setup): on the real program in a pseudo-terminal, a name full of
// escape sequences shows as text on every screen that shows it, and none of
// them sets the title, clears the screen or moves the cursor.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/pty_door.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/zvldata_fixture.h"

namespace zvl {
namespace {

using testing::PtyDoor;
using testing::TempDir;
using testing::VtermScreen;

// A title, a screen clear and a cursor move, then text where it would land.
const std::string kCaller = "Eve\x1b]0;PWNED\x07\x1b[2J\x1b[5;1HFAKE";
const std::string kSysopFirst = "Sam\x1b]2;SYSOP\x07";
const std::string kSysopLast = "Sysop\x1b[H\x1b[2JX";
// What the caller sees of them: each control byte a '?'.
constexpr std::string_view kCallerShown = "Eve?]0;PWNED??[2J?[5;1HFAKE";
constexpr std::string_view kSysopShown = "Sam?]2;SYSOP? Sysop?[H?[2JX";

std::string DorInfo(const TempDir& dir) {
  dir.Write("DORINFO1.DEF", "Test BBS\r\n" + kSysopFirst + "\r\n" + kSysopLast +
                                "\r\nCOM0\r\n38400 BAUD,N,8,1\r\n0\r\n" + kCaller +
                                "\r\nDoe\r\nSpringfield, IL\r\n1\r\n50\r\n45\r\n-1\r\n");
  return dir.path() + "/DORINFO1.DEF";
}

TEST(NamesFromTheBbs, ShowAsTextOnThePromptsAndTheGoodBye) {
  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "UTF-8 caller" : "CP437 caller");
    TempDir dir, data;
    ASSERT_EQ(zvldata::testing::BuildFrom(dir, zvldata::testing::kFixtureCsv, data.path()), 0);
    PtyDoor door(utf8);
    std::vector<std::string> args = {"--data", data.path(), DorInfo(dir)};
    if (utf8) args.insert(args.begin(), "--utf8");
    ASSERT_TRUE(door.Start(args));
    VtermScreen& s = door.screen;
    ASSERT_TRUE(door.WaitFor("Press Choice  (1 to 5)")) << s.Dump();
    door.Drain(0.3);
    const int prompt = s.FindRow(std::string(kCallerShown) + ", you have 45 minutes remaining)");
    ASSERT_NE(prompt, 0) << s.Dump();
    // The menu above it is still there, the cursor stays on the prompt's
    // row, and no title was set.
    EXPECT_NE(s.FindRow("Zolvane List Main Menu"), 0) << s.Dump();
    EXPECT_EQ(s.CursorRow(), prompt) << s.Dump();
    EXPECT_NE(s.Row(5).rfind("FAKE", 0), 0u) << s.Dump();
    EXPECT_EQ(s.Title(), "");

    // A list menu's prompt shows the name too.
    door.Send("1");
    ASSERT_TRUE(door.WaitFor("Press Choice  (A to J)")) << s.Dump();
    door.Drain(0.3);
    EXPECT_NE(s.FindRow(std::string(kCallerShown) + ", you have 45 minutes remaining)"), 0)
        << s.Dump();
    EXPECT_NE(s.FindRow("Zolvane State List Menu"), 0) << s.Dump();
    door.Send("J");
    ASSERT_TRUE(door.WaitFor("Press Choice  (1 to 5)")) << s.Dump();

    door.Send("5");
    ASSERT_TRUE(door.WaitFor("Press (Y) or (N)")) << s.Dump();
    door.Send("Y");
    ASSERT_TRUE(door.WaitFor("hopes that you have enjoyed")) << s.Dump();
    door.Drain(0.3);
    EXPECT_NE(s.FindRow("Good-bye, " + std::string(kCallerShown) + ", have a nice day"), 0)
        << s.Dump();
    const int sysop = s.FindRow(std::string(kSysopShown) + " hopes that you have enjoyed");
    ASSERT_NE(sysop, 0) << s.Dump();
    EXPECT_NE(s.FindRow("Good-bye, "), 0) << s.Dump();
    EXPECT_EQ(s.Title(), "");
    EXPECT_EQ(door.WaitExit(6), 0);
    // No byte of an escape sequence from the names was sent.
    EXPECT_EQ(door.output.find("\x1b]"), std::string::npos);
    EXPECT_EQ(door.output.find('\x07'), std::string::npos);
  }
}

}  // namespace
}  // namespace zvl
