/*
 * Each test encodes field strings as data-file bytes, decodes them into a record, has the record
 * screen print it through the kit, and then reads back what a terminal emulator shows. Output
 * reaches the emulator only by way of the channel, so every test flushes the kit before it looks
 * at the screen. The checks cover column, padding and colour of the fields, the bell count and the
 * cursor row. Where the emulator could hide a stray byte, the raw channel output is searched
 * instead.
 */
#include "browse/record_screens.h"

#include <gtest/gtest.h>

#include "tests/data/door_fixture.h"

namespace zvl::testing {
namespace {

using RecordScreensTest = DoorTest;

TEST_F(RecordScreensTest, StateRecordInItsColumnsAndColours) {
  const StateRecord r = DecodeStateRecord(StateBytes(
      {"ZZ", "zzzzzzzzzzzzzzz", "HUB1", "NODE7", "The Far Side", "(555) 010-200", "Ann Smith"}));
  ShowStateRecord(door, r);
  kit.Flush();
  ExpectRun(1, 1, "State  City             Hub ID    Node ID", 1);
  ExpectRun(2, 1, "ZZ     ", 2);  // "ZZ" and five blanks before the city
  // A full 15-letter city still keeps two blanks after it: 8 + 17 = 25, the column where the hub
  // ID starts.
  ExpectRun(2, 8, "zzzzzzzzzzzzzzz  ", 5);
  ExpectRun(2, 25, "HUB1      ", 3);
  ExpectRun(2, 35, "NODE7   ", 7);
  ExpectRun(3, 1, "BBS Name                        Phone Number    Sysop Name", 1);
  ExpectRun(4, 1, Pad("The Far Side", 32), 7);
  ExpectRun(4, 33, "(555) 010-200   ", 2);
  ExpectRun(4, 49, Pad("Ann Smith", 29), 7);
  // The colour left behind matters as much as those shown, since text printed next would inherit
  // it.
  EXPECT_EQ(kit.textColor, 7);
  // Four lines were printed and the last one ended too, so the cursor waits on row 5.
  EXPECT_EQ(h.screen.CursorRow(), 5);
  // Trailing blanks go out: the cursor stood after them before the line end.
  EXPECT_NE(h.channel.output().find(Pad("Ann Smith", 29) + "\r\n"), std::string::npos);
  EXPECT_EQ(h.channel.output().find('#'), std::string::npos);  // unread bytes stay unread
}

TEST_F(RecordScreensTest, HubRecordInItsColumnsAndColours) {
  const HubRecord r =
      DecodeHubRecord(HubBytes({"HUB1", "NODE2", "Second Hub", "555-010", "19200", "Bo Peep"}));
  ShowHubRecord(door, r);
  kit.Flush();
  ExpectRun(1, 1, "HUB       Node ID   BBS Name", 1);
  ExpectRun(2, 1, "HUB1      ", 2);
  ExpectRun(2, 11, "NODE2     ", 5);
  ExpectRun(2, 21, Pad("Second Hub", 30), 3);
  // Row() drops trailing blanks: two ID columns of 10 plus the ten letters of the name give 30,
  // and a marker would make it longer.
  EXPECT_EQ(h.screen.Row(2).size(), 30u);  // no marker: the IDs differ
  ExpectRun(3, 1, "Phone Number    Baud        Sysop Name", 1);
  ExpectRun(4, 1, Pad("555-010", 16), 7);
  ExpectRun(4, 17, Pad("19200", 12), 2);
  ExpectRun(4, 29, Pad("Bo Peep", 29), 7);
  EXPECT_EQ(kit.textColor, 7);
  EXPECT_EQ(h.screen.Bells(), 0);
}

// Bytes no build writes but a hand edit or an older build may leave: each
// is a control on the wire, so a CP437 caller gets '?' and nothing moves.
const StateFields kControlFields = {"T\x09",           "Tu\x08rkey",  "H\x0D",      "N\x1B[2J",
                                    "Den\x0B\x0C\x7F", "555\x07\x0E", "Ann\x1A\x03"};

TEST_F(RecordScreensTest, ControlBytesFromTheDataNeverReachACp437Caller) {
  ShowStateRecord(door, DecodeStateRecord(StateBytes(kControlFields)));
  kit.Flush();
  ExpectRun(2, 1, "T?     ", 2);
  // One '?' replaces one byte, so the field keeps its width and the hub ID still starts at column
  // 25.
  ExpectRun(2, 8, Pad("Tu?rkey", 17), 5);
  ExpectRun(2, 25, Pad("H?", 10), 3);
  // Only the escape byte is replaced; the "[2J" after it arrives as plain text and clears nothing.
  ExpectRun(2, 35, "N?[2J   ", 7);
  ExpectRun(4, 1, Pad("Den???", 32), 7);
  ExpectRun(4, 33, Pad("555??", 16), 2);
  ExpectRun(4, 49, Pad("Ann??", 29), 7);
  EXPECT_EQ(h.screen.CursorRow(), 5);
  EXPECT_EQ(h.screen.Bells(), 0);
  // On the wire: no control byte but the colour sequences and line ends.
  std::string rest = h.channel.output();
  for (size_t at; (at = rest.find("\x1b[")) != std::string::npos;) {
    rest.erase(at, rest.find('m', at) - at + 1);
  }
  // Only whole CR LF pairs are taken out, so a bare CR, such as one from the hub ID field, would
  // remain and fail the loop below.
  for (size_t at; (at = rest.find("\r\n")) != std::string::npos;) rest.erase(at, 2);
  for (char c : rest) {
    // Where char is signed, bytes from 0x80 up would be negative and fail the >= 0x20 test without
    // this cast.
    const auto b = static_cast<unsigned char>(c);
    EXPECT_TRUE(b >= 0x20 && b != 0x7F) << "byte " << static_cast<int>(b);
  }
}

TEST(RecordScreensUtf8, AUtf8CallerGetsThePicturesButNoControl) {
  CallerInfo caller = DoorHarness::DefaultCaller();
  // The harness takes its caller when it is constructed, so the flag has to be set before that.
  caller.utf8 = true;
  DoorHarness h(caller);
  VtermScreen screen(false);
  h.channel.onWrite = [&](std::string_view b) { screen.Feed(b); };
  h.kit->KitOpenDoor();
  ShowStateRecord(*h.door, DecodeStateRecord(StateBytes(kControlFields)));
  h.kit->Flush();
  // Vertical tab, form feed and DEL as their pictures, bell and escape '?'.
  EXPECT_EQ(screen.Text(4, 1, 8), "Den\u2642?\u2302  ") << screen.Dump();
  EXPECT_EQ(screen.Text(4, 33, 6), "555?\u266B ") << screen.Dump();
  // 0x1A and 0x03 come out as an arrow and a heart here, while the CP437 caller gets '?' for both.
  EXPECT_EQ(screen.Text(4, 49, 6), "Ann\u2192\u2665 ") << screen.Dump();
  EXPECT_EQ(screen.Text(2, 35, 5), "N?[2J") << screen.Dump();
  EXPECT_EQ(screen.Bells(), 0);
}

TEST_F(RecordScreensTest, HubMarkerOnlyForIdsEqualInAllEightBytes) {
  struct Case {
    std::string_view hubId, nodeId;
    bool marker;
  };
  // The comparison is exact: letter case, a leading blank and a difference in the eighth byte
  // alone each prevent the marker.
  const Case cases[] = {{"HUB1", "HUB1", true},
                        {"zzzzzzzz", "zzzzzzzz", true},
                        {"hub1", "HUB1", false},
                        {"HUB1", " HUB1", false},
                        {"HUB1    ", "HUB1   x", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hubId) + " / " + std::string(c.nodeId));
    // A new rig for each case starts with an empty screen and no bells, so neither carries over
    // from the case before.
    DoorRig rig;
    ShowHubRecord(rig.door, DecodeHubRecord(HubBytes({c.hubId, c.nodeId, "Own Hub"})));
    rig.kit.Flush();
    if (c.marker) {
      EXPECT_EQ(rig.h.screen.Row(2),
                "" + Pad(c.hubId, 10) + Pad(c.nodeId, 10) + Pad("Own Hub", 30) + "  << Hub? >>");
      // The fields fill 10 + 10 + 30 = 50 columns and two blanks follow, which puts the marker's
      // first character at column 53.
      EXPECT_EQ(rig.h.screen.Color(2, 53), 3);
      EXPECT_EQ(rig.h.screen.Bells(), 1);
    } else {
      EXPECT_EQ(rig.h.screen.Row(2).find("Hub?"), std::string::npos);
      EXPECT_EQ(rig.h.screen.Bells(), 0);
    }
  }
}

}  // namespace
}  // namespace zvl::testing
