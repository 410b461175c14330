#include "browse/list_by_options.h"

#include <gtest/gtest.h>

#include "browse/list_option_screens.h"
#include "core/errors.h"
#include "tests/data/door_fixture.h"

namespace zvl::testing {
namespace {

// A door rig with a three-record STATE.DAT and a two-record HUB.DAT.
struct OptionRig : DoorRig {
  OptionRig() { WriteDirectory(*this); }

  static void WriteDirectory(DoorRig& rig) {
    rig.Write("STATE.DAT",
              StateBytes({"TX", "Austin", "HUB1", "NODE1", "Lone Star", "(555) 010-200", "Ann"}) +
                  StateBytes({"OR", "Turkey", "HUB2", "NODE2", "Turkey Trot", "555-010", "Bob"}) +
                  StateBytes({"TX", "Turn Key", "HUB1", "NODE3", "Key Board", "556", "Cy"}));
    rig.Write("HUB.DAT", HubBytes({"HUB1", "HUB1", "Hub One", "(555) 030", "9600", "Ed"}) +
                             HubBytes({"HUB1", "NODE2", "Hub Two", "555-040", "19200", "Fay"}));
  }

  void Type(std::string_view keys) {
    for (const char c : keys) h.Keys(std::string(1, c));
  }
  int Row(std::string_view needle) const { return h.screen.FindRow(needle); }
  // Column of the first non-blank cell of a row.
  int Start(int row) const {
    return static_cast<int>(h.screen.Row(row).find_first_not_of(' ')) + 1;
  }
};

struct ListOptionsTest : ::testing::Test, OptionRig {};

TEST_F(ListOptionsTest, SubMenuOfEveryRowAndChoiceThreeLeavesForItsListMenu) {
  struct Case {
    List list;
    int number;
    const char* header;
    const char* pick;
    const char* back;
  };
  const auto S = List::State;
  const auto H = List::Hub;
  const Case cases[] = {
      {S, 1, "( Zolvane State List - By State )", "(2)=Pick A Specific State",
       "(3)=Return To Menu"},
      {S, 2, "( Zolvane State List - By City )", "(2)=Pick A Specific City", "(3)=Return To Menu"},
      {S, 3, "( Zolvane State List - By Hub ID )", "(2)=Pick A Specific Hub ID",
       "(3)=Return To Menu"},
      {S, 4, "( Zolvane State List - By Node ID )", "(2)=Pick A Specific Node ID",
       "(3)=Return To Menu"},
      {S, 5, "( Zolvane State List - By BBS Name )", "(2)=Pick A Specific BBS Name",
       "(3)=Return to Menu"},
      {S, 6, "( Zolvane State List - By Phone Number )", "(2)=Pick A Specific Area Code",
       "(3)=Return To Menu"},
      {H, 1, "( Zolvane Hub List - By Hub ID )", "(2)=Pick A Specific Hub ID",
       "(3)=Return To Menu"},
      {H, 2, "( Zolvane Hub List - By Node ID )", "(2)=Pick A Specific Node ID",
       "(3)=Return To Menu"},
      {H, 3, "( Zolvane Hub List - By BBS Name )", "(2)=Pick A Specific BBS Name",
       "(3)=Return To Menu"},
      {H, 4, "( Zolvane Hub List - By Phone Number )", "(2)=Pick A Specific Phone Number",
       "(3)=Return To Menu"},
      {H, 5, "( Zolvane Hub List - By Baud Rate )", "(2)=Pick A Specific Baud Rate",
       "(3)=Return To Menu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    OptionRig t;
    // Keys other than 1 to 3 are ignored; the sub-menu is not redrawn.
    t.Type("0");
    t.Type("9x ");
    t.Type("3");
    const std::optional<ScreenId> next = t.RunOptionOnly(c.list, c.number);
    EXPECT_EQ(next, c.list == S ? ScreenId::StateMenu : ScreenId::HubMenu);
    const VtermScreen& screen = t.h.screen;
    const std::string header(c.header);
    EXPECT_EQ(screen.Row(1), "");
    EXPECT_EQ(screen.Row(2), std::string((80 - header.size()) / 2, ' ') + header);
    EXPECT_EQ(screen.Color(2, t.Start(2)), 7);  // the colour left by the list menu
    const std::string pick(c.pick);
    const int col = static_cast<int>((80 - pick.size()) / 2) + 1;
    EXPECT_EQ(screen.Text(4, col, 18), "(1)=List All files");
    EXPECT_EQ(screen.Text(6, col, static_cast<int>(pick.size())), pick);
    EXPECT_EQ(screen.Text(8, col, 18), c.back);
    EXPECT_EQ(screen.Row(10), std::string(29, ' ') + "Press Choice (1 to 3)");
    EXPECT_EQ(screen.Color(10, 30), 2);
    EXPECT_EQ(screen.Row(11), "");
    EXPECT_EQ(t.h.channel.output().find("\x1b[2J", 10), std::string::npos);  // cleared once
  }
}

// Only the sub-menu's three numbers choose: a 4 leads nowhere, and the
// caller is still at the sub-menu when it hangs up.
TEST_F(ListOptionsTest, KeyFourInTheSubMenuIsIgnored) {
  for (const List list : {List::State, List::Hub}) {
    OptionRig t;
    t.Type("4");
    EXPECT_EQ(t.RunOptionOnly(list, 1), std::nullopt);
    EXPECT_EQ(t.h.screen.Row(10), std::string(29, ' ') + "Press Choice (1 to 3)");
    EXPECT_EQ(t.h.channel.output().find("\x1b[2J", 10), std::string::npos);
  }
}

TEST_F(ListOptionsTest, ListAllPagesTheIndexExitRedrawsTheSubMenu) {
  Write("CITY.SDX", IndexBytes({3, 1}));
  Type("1N");
  Type("E");
  RunOption(List::State, 2);
  EXPECT_EQ(door.orderCount, 2);
  EXPECT_GT(Row("( Zolvane State List - By City )"), 0) << h.screen.Dump();
  EXPECT_GT(Row("(1)=List All files"), 0);
  EXPECT_NE(door.dataChannel, nullptr);  // E leaves it open
  EXPECT_EQ(door.hubOrder->at(1), 0);
}

TEST_F(ListOptionsTest, MenuInThePagerLeavesForTheListMenu) {
  Write("BAUD.HDX", IndexBytes({2}));
  Type("1m");
  EXPECT_EQ(RunOptionOnly(List::Hub, 5), ScreenId::HubMenu);
  EXPECT_EQ(Row("Hub Two"), 4) << h.screen.Dump();
  EXPECT_EQ(door.dataChannel, nullptr);
  EXPECT_EQ(door.stateOrder->at(1), 0);  // a Hub load never touches the State order
}

TEST_F(ListOptionsTest, EmptyIndexTellsTheCallerAndGoesBackToTheSubMenu) {
  Write("HUB.SDX", "");
  Type("1");  // the caller hangs up at the pause
  RunOption(List::State, 3);
  const int row = Row("There is nothing to list in this option");
  ASSERT_GT(row, 0) << h.screen.Dump();
  EXPECT_EQ(h.screen.Color(row, Start(row)), 4);
  EXPECT_EQ(Row("Working! Please Wait!"), row - 2);
  EXPECT_EQ(door.orderCount, 0);

  OptionRig again;
  again.Write("HUB.SDX", "");
  again.Type("1x");
  again.RunOption(List::State, 3);
  EXPECT_EQ(again.Row("(2)=Pick A Specific Hub ID"), 6) << again.h.screen.Dump();
  EXPECT_EQ(again.Row("min.)"), 0);  // the pager never ran
}

// The wait notice is on the caller's screen while the door reads, not sent
// with the results: each open of a file finds it there, on a disk slow
// enough that the caller would otherwise look at a stale screen.
TEST(WorkingNoticeTest, IsOnTheScreenBeforeTheFilesAreRead) {
  struct Case {
    const char* what;
    const char* keys;
    List list;
    int number;
  };
  const Case cases[] = {
      {"a list fill", "1", List::State, 2},
      {"a search", "2Austin\r", List::State, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OptionRig t;
    t.Write("CITY.SDX", IndexBytes({1, 3, 2}));
    t.Type(c.keys);
    std::vector<std::string> unseen;
    int opens = 0;
    t.files.onOpen = [&](const std::string& name) {
      ++opens;
      if (t.Row("Working! Please Wait!") == 0) unseen.push_back(name);
      t.h.clock.Advance(2);
    };
    t.RunOption(c.list, c.number);
    EXPECT_GT(opens, 0);
    EXPECT_TRUE(unseen.empty()) << "opened before the notice showed: " << unseen.front();
  }
}

TEST_F(ListOptionsTest, PromptScreenAndEnterWithoutText) {
  Type("2");
  RunOption(List::State, 1);
  const std::string prompt = "Type in desired State, leave blank to exit, and Press (ENTER)";
  EXPECT_EQ(h.screen.Row(2), std::string(23, ' ') + "( Zolvane State List - By State )");
  EXPECT_EQ(h.screen.Color(2, 24), 2);  // the colour of "Press Choice (1 to 3)"
  EXPECT_EQ(h.screen.Row(4), std::string((80 - prompt.size()) / 2, ' ') + prompt);
  EXPECT_EQ(h.screen.Row(6), std::string(37, ' ') + "(-----)");
  EXPECT_EQ(h.screen.CursorRow(), 7);
  EXPECT_EQ(h.screen.CursorCol(), 39);

  OptionRig back;
  back.Type("2\r");
  back.RunOption(List::State, 1);
  EXPECT_EQ(back.Row("(1)=List All files"), 4) << back.h.screen.Dump();
  EXPECT_EQ(back.h.screen.Color(2, 24), 7);
  EXPECT_EQ(back.h.channel.output().find("Working"), std::string::npos);
}

TEST(DrawEntryBoxTest, ParenthesisAtFortyLessHalfTheWidth) {
  for (const int width : {5, 8, 10, 14, 15, 30}) {
    SCOPED_TRACE(width);
    DoorRig rig;
    DrawEntryBox(rig.door, width);
    rig.kit.Flush();
    const int col = 40 - width / 2;
    EXPECT_EQ(rig.h.screen.Row(1), std::string(static_cast<size_t>(col - 1), ' ') + "(" +
                                       std::string(static_cast<size_t>(width), '-') + ")");
    EXPECT_EQ(rig.h.screen.Color(1, col), 7);
    EXPECT_EQ(rig.h.screen.Color(1, col + 1), 5);
    EXPECT_EQ(rig.h.screen.Color(1, col + width + 1), 7);
    EXPECT_EQ(rig.h.screen.CursorRow(), 2);
    EXPECT_EQ(rig.h.screen.CursorCol(), col + 1);
  }
}

TEST_F(ListOptionsTest, TextPastTheEntryWidthIsErasedWithABell) {
  Type("2abcdef");
  RunOption(List::State, 1);
  EXPECT_EQ(h.screen.Row(7), std::string(38, ' ') + "abcde");
  EXPECT_EQ(h.screen.Bells(), 1);
  EXPECT_EQ(kit.typedText, "abcde");
}

TEST_F(ListOptionsTest, NoMatchMessageAndWhereEachRowGoesNext) {
  struct Case {
    List list;
    int number;
    std::string_view typed;
    std::string_view shown;
    bool toSubMenu;
  };
  const auto S = List::State;
  const auto H = List::Hub;
  const Case cases[] = {
      {S, 1, "ca", "CA", false},
      {S, 2, "paris", "paris", false},
      {S, 2, "PaRis", "PaRis", false},  // as typed, neither folded way
      {S, 3, "hubx", "HUBX", true},
      {S, 4, "nodex", "NODEX", false},
      {S, 5, "zed", "zed", false},
      {S, 6, "(999", "(999", false},
      // A blank is text like any other: two-word names, "(AAA) EEE" numbers.
      {S, 5, "zed two", "zed two", false},
      {S, 6, "(999) 019", "(999) 019", false},
      {H, 1, "hubx", "HUBX", false},
      {H, 2, "nodex", "NODEX", false},
      {H, 3, "zed", "zed", false},
      {H, 4, "999", "999", false},
      {H, 5, "14400", "14400", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed));
    // At the pause: the message under the wait notice.
    OptionRig t;
    t.Type("2");
    t.Type(c.typed);
    t.Type("\r");
    t.RunOption(c.list, c.number);
    const int row = t.Row("There are no matches for ");
    ASSERT_GT(row, 0) << t.h.screen.Dump();
    // The typed text was echoed in the entry box, blanks and all.
    const int box = 40 - static_cast<int>(ListOptionFor(c.list, c.number).entryWidth) / 2;
    EXPECT_EQ(t.h.screen.Text(7, box + 1, static_cast<int>(c.typed.size())), c.typed)
        << t.h.screen.Dump();
    const int col = 28 - static_cast<int>(c.shown.size()) / 2;
    EXPECT_EQ(t.h.screen.Row(row), std::string(static_cast<size_t>(col - 1), ' ') +
                                       "There are no matches for " + std::string(c.shown));
    EXPECT_EQ(t.h.screen.Color(row, col), 1);
    EXPECT_EQ(t.h.screen.Color(row, col + 25), 7);
    EXPECT_EQ(t.h.screen.Bells(), 1);
    EXPECT_EQ(t.Row("Working! Please Wait!"), row - 2);
    EXPECT_EQ(t.Row("Possible baud rates") > 0, c.number == 5 && c.list == H);

    // After the pause: the prompt again, with an empty box, or the sub-menu.
    OptionRig next;
    next.Type("2");
    next.Type(c.typed);
    next.Type("\rx");
    next.RunOption(c.list, c.number);
    EXPECT_EQ(next.Row("(1)=List All files") > 0, c.toSubMenu) << next.h.screen.Dump();
    EXPECT_EQ(next.Row("Type in desired") > 0, !c.toSubMenu);
  }
}

TEST_F(ListOptionsTest, BaudRateNoMatchAddsTwoLinesAndLeavesColourOne) {
  Type("2300\r");
  RunOption(List::Hub, 5);
  const int row = Row("Possible baud rates are 300, 1200, 2400, 9600, 19200, 38400, etc.");
  ASSERT_GT(row, 0) << h.screen.Dump();
  EXPECT_EQ(h.screen.Color(row, Start(row)), 5);
  const int next = Row("As of this version, 10-17-90, there is 34400 in the HUB.LST");
  EXPECT_EQ(next, row + 2);
  EXPECT_EQ(h.screen.Color(next, Start(next)), 1);
  EXPECT_EQ(h.screen.Row(row - 1), "");

  OptionRig after;
  after.Type("2300\rx");
  after.RunOption(List::Hub, 5);
  EXPECT_EQ(after.h.screen.Color(2, after.Start(2)), 1) << after.h.screen.Dump();
}

TEST_F(ListOptionsTest, HeaderTakesTheColourThePathLeft) {
  // The option sets no colour of its own for the header: it shows in
  // whatever the screen before it set last.
  struct Case {
    List list;
    int number;
    std::string_view keys;
    std::string_view lastLine;  // what the screen shows under the header
    int color;
  };
  const Case cases[] = {
      {List::State, 1, "2ca\rx", "Type in desired State", 7},     // after a no-match
      {List::State, 3, "2hubx\rx", "(1)=List All files", 7},      // row 3's sub-menu
      {List::State, 2, "2tur\rE", "(1)=List All files", 7},       // after the pager
      {List::Hub, 5, "2300\rx", "Type in desired Baud Rate", 1},  // after the baud lines
      {List::Hub, 1, "2", "Type in desired Hub ID", 2},           // from the sub-menu
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys));
    OptionRig t;
    t.Type(c.keys);
    t.RunOption(c.list, c.number);
    EXPECT_EQ(t.Row(c.lastLine), 4) << t.h.screen.Dump();
    EXPECT_EQ(t.h.screen.Color(2, t.Start(2)), c.color);
    EXPECT_EQ(t.h.screen.Color(4, t.Start(4)), c.color);
  }
}

TEST_F(ListOptionsTest, SearchPagesTheMatchesThenExitToTheSubMenu) {
  Type("2tur\r");
  Type("N");
  RunOption(List::State, 2);
  EXPECT_EQ(door.orderCount, 2);
  EXPECT_EQ(door.stateOrder->at(1), 2);
  EXPECT_EQ(door.stateOrder->at(2), 3);
  EXPECT_GT(Row("Key Board"), 0) << h.screen.Dump();

  OptionRig exit;
  exit.Type("2TUR\rE");
  exit.RunOption(List::State, 2);
  EXPECT_EQ(exit.Row("(2)=Pick A Specific City"), 6) << exit.h.screen.Dump();
}

TEST_F(ListOptionsTest, AFailureAfterAListWasPagedEndsInTheDatabaseError) {
  // Paged by a search, back at the sub-menu, then an index that is missing.
  // The caller leaves at the error screen's pause, so it stays in view.
  Type("2tx\rE1");
  EXPECT_EQ(RunOption(List::State, 1), kExitCallerGone);
  const int row = Row("Error in  53in line  300");
  ASSERT_GT(row, 0) << h.screen.Dump();
  EXPECT_EQ(h.screen.Color(row, 1), 1);
  EXPECT_EQ(h.screen.Row(row + 1), "An unknown internal error has occured with the database");
  EXPECT_EQ(h.screen.Color(row + 1, 1), 2);
  EXPECT_EQ(h.screen.Row(row + 2), "Please notify you sysop of the error!");
  EXPECT_EQ(h.screen.Color(row + 2, 1), 7);
}

TEST_F(ListOptionsTest, AnIndexEntryOfZeroEndsInTheDatabaseError) {
  Write("NODEID.SDX", IndexBytes({2, 0}));
  Type("1N");
  RunOption(List::State, 4);
  EXPECT_GT(Row("Turkey Trot"), 0) << h.screen.Dump();
  EXPECT_GT(Row("Error in  63in line  220"), 0) << h.screen.Dump();
}

// Östenby under List By City, typed in any case on a UTF-8 terminal or as
// CP437 bytes; an ASCII o stays an o. Under List By State the key the
// no-match message shows is upper-cased the same way.
TEST(ListOptionsLetterCaseTest, AccentedLettersFoldForUtf8AndCp437Callers) {
  struct Case {
    const char* what;
    bool utf8;
    int number;
    std::string_view typed;
    const char* shown;  // the matching record's city, or the no-match line
  };
  const Case cases[] = {
      {"\u00f6stenby", true, 2, "\xC3\xB6stenby", "\u00d6stenby"},
      {"\u00d6STENBY", true, 2, "\xC3\x96STENBY", "\u00d6stenby"},
      {"\u00f6STENBY", true, 2, "\xC3\xB6STENBY", "\u00d6stenby"},
      {"CP437 0x94", false, 2, "\x94stenby", "\u00d6stenby"},
      {"CP437 0x99", false, 2, "\x99ST", "\u00d6stenby"},
      {"ASCII", true, 2, "ostenby", "There are no matches for ostenby"},
      {"state", true, 1, "\xC3\xB6z", "There are no matches for \u00d6Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CallerInfo caller = DoorHarness::DefaultCaller();
    caller.utf8 = c.utf8;
    DoorRig t(caller);
    t.Write("STATE.DAT",
            StateBytes({"SE", "Malm\x94", "HUB1", "NODE1", "Sundet", "", "Ann"}) +
                StateBytes({"SE", "\x99stenby", "HUB1", "NODE2", "Fj\x84rden", "", "Per"}));
    t.h.Keys("2");
    t.h.Keys(c.typed);
    t.h.Keys("\r");
    t.RunOption(List::State, c.number);
    EXPECT_GT(t.h.screen.FindRow(c.shown), 0) << t.h.screen.Dump();
    if (c.number == 2 && std::string_view(c.shown) == "\u00d6stenby") {
      EXPECT_EQ(t.door.orderCount, 1);
      EXPECT_EQ(t.door.stateOrder->at(1), 2);
    }
  }
}

}  // namespace
}  // namespace zvl::testing
