/*
 * Checks how the door opens STATE.DAT and HUB.DAT, counts their records and reads and decodes
 * them, against a scripted caller and a file system that can fail on demand. An open sets the
 * list's count and usable flag and arms that list's error trap; a later failure follows whichever
 * route is then active. So the order of opens, and the route and openContext in force at each
 * call, decide whether a failure returns quietly, shows the database error or ends the door.
 */
#include "data/record_files.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "data/records.h"
#include "tests/data/door_fixture.h"

namespace zvl::testing {
namespace {

struct RecordFilesTest : DoorTest {};

// HUB.DAT records are 103 bytes, an odd length, so no tail is exactly half: 1081 bytes leave 51
// over ten records and count 10, while 1082 leave 52 and count 11.
TEST_F(RecordFilesTest, CountsRecordsFromTheLengthRoundedToNearest) {
  struct Case {
    const char* file;
    size_t bytes;
    int16_t count;
  };
  // A tail of exactly half a record (63 bytes of STATE.DAT) is not counted.
  const Case cases[] = {{"STATE.DAT", 0, 0},     {"STATE.DAT", 1322, 10}, {"STATE.DAT", 1323, 10},
                        {"STATE.DAT", 1324, 11}, {"STATE.DAT", 1386, 11}, {"HUB.DAT", 1081, 10},
                        {"HUB.DAT", 1082, 11},   {"HUB.DAT", 51, 0},      {"HUB.DAT", 52, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " of " + std::to_string(c.bytes) + " bytes");
    Write(c.file, std::string(c.bytes, 'x'));
    const bool state = std::string(c.file) == "STATE.DAT";
    // Start from values no open would leave, so that even a count of 0 must have been written by
    // this open. The route is put back too, because the previous case left a trap armed.
    door.stateCount = door.hubCount = -1;
    door.stateDataOk = door.hubDataOk = 0;
    door.route = ErrorRoute::RunTime;
    state ? OpenStateFile(door) : OpenHubFile(door);
    EXPECT_EQ(state ? door.stateCount : door.hubCount, c.count);
    EXPECT_EQ(state ? door.stateDataOk : door.hubDataOk, 1);
    EXPECT_EQ(door.route, state ? ErrorRoute::StateTrap : ErrorRoute::HubTrap);
    EXPECT_NE(door.dataChannel, nullptr);
  }
}

// Both lists share the one dataChannel, so a caller must open the file it wants before it reads
// records.
TEST_F(RecordFilesTest, OpeningOneFileClosesTheOther) {
  Write("STATE.DAT", StateBytes({"TX"}));
  Write("HUB.DAT", HubBytes({"HUB1"}));
  OpenStateFile(door);
  OpenHubFile(door);
  EXPECT_EQ(files.opened(), (std::vector<std::string>{"STATE.DAT", "HUB.DAT"}));
  CloseDataChannel(door);
  EXPECT_EQ(door.dataChannel, nullptr);
}

TEST_F(RecordFilesTest, StartUpFailureLeavesTheFlagAndTheOtherListWorks) {
  // No STATE.DAT at all: the door never creates one.
  Write("HUB.DAT", HubBytes({"HUB1"}) + HubBytes({"HUB2"}));
  // The rig starts with both flags at 1; cleared here, a flag that ends at 1 can only have been
  // set by the open.
  door.stateDataOk = door.hubDataOk = 0;
  door.stateCount = 7;
  // In this context a failed open returns to its caller, where it would otherwise show the
  // database error and wait for a key.
  door.openContext = OpenContext::StartUp;
  OpenStateFile(door);
  EXPECT_EQ(door.stateDataOk, 0);
  EXPECT_EQ(door.stateCount, 7);
  EXPECT_EQ(door.route, ErrorRoute::RunTime);  // the trap caught its one failure
  EXPECT_EQ(door.dataChannel, nullptr);
  OpenHubFile(door);
  door.openContext = OpenContext::None;
  EXPECT_EQ(door.hubDataOk, 1);
  EXPECT_EQ(door.hubCount, 2);
  EXPECT_TRUE(h.channel.output().empty());  // nothing is said at start-up
}

TEST_F(RecordFilesTest, CountAbove32767FailsLikeAnOpen) {
  // 32767 is the largest count an int16_t holds, so this size must still open, and one record
  // more, as for HUB.DAT below, must fail.
  files.FakeSize("STATE.DAT", int64_t{32767} * kStateRecordLength);
  door.openContext = OpenContext::StartUp;
  OpenStateFile(door);
  EXPECT_EQ(door.stateCount, 32767);
  EXPECT_EQ(door.stateDataOk, 1);

  files.FakeSize("HUB.DAT", int64_t{32768} * kHubRecordLength);
  door.hubCount = 4;
  OpenHubFile(door);
  EXPECT_EQ(door.hubCount, 4);
  // The 1 comes from the rig's constructor: a failed open neither sets nor clears the flag.
  EXPECT_EQ(door.hubDataOk, 1);  // as it was
  EXPECT_EQ(door.route, ErrorRoute::RunTime);
}

TEST_F(RecordFilesTest, OpenFailureOutsideStartUpAndPagerShowsTheDatabaseError) {
  h.channel.HangUpAtEnd();  // hang up at the pause, so the screen stays
  const int status = UntilEnd([&] { OpenHubFile(door); });
  EXPECT_EQ(status, kExitCallerGone);
  // FindRow gives 0 when nothing matches, and the checks below count rows from this one, so the
  // test stops here if the message is missing.
  const int row = h.screen.FindRow("in line");
  ASSERT_GT(row, 0) << h.screen.Dump();
  EXPECT_EQ(h.screen.Row(row), "Error in  53in line  210");
  EXPECT_EQ(h.screen.Color(row, 1), 1);
  EXPECT_EQ(h.screen.Row(row + 1), "An unknown internal error has occured with the database");
  EXPECT_EQ(h.screen.Row(row + 2), "Please notify you sysop of the error!");
  EXPECT_EQ(h.screen.Bells(), 1);
}

TEST_F(RecordFilesTest, ReadsRecordsFieldByFieldWithBlanksPastTheEnd) {
  // Two records and 68 bytes of a third: that tail counts as a record,
  // and a read of it or of record 9 must still show no stale or NUL bytes.
  const std::string first =
      StateBytes({"TX", "Austin", "HUB1", "NODE1", "Lone Star", "555", "Ann"});
  const std::string second = StateBytes({"OR", "Salem", "HUB2", "NODE2", "Rain", "556", "Bob"});
  Write("STATE.DAT", first + second + second.substr(0, 68));
  OpenStateFile(door);
  // 320 bytes are two records of 126 and a tail of 68, more than half a record, so the tail counts
  // as the third.
  EXPECT_EQ(door.stateCount, 3);

  std::string bytes;
  ReadRecord(door, 2, kStateRecordLength, 220, bytes);
  const StateRecord r = DecodeStateRecord(bytes);
  EXPECT_EQ(r.state, "OR   ");
  EXPECT_EQ(r.city, Pad("Salem", 15));
  EXPECT_EQ(r.hubId, "HUB2    ");
  EXPECT_EQ(r.nodeId, "NODE2   ");
  EXPECT_EQ(r.bbsName, Pad("Rain", 30));
  EXPECT_EQ(r.phoneNumber, Pad("556", 14));
  EXPECT_EQ(r.sysopName, Pad("Bob", 29));

  // The same string is used for each read, so anything left over from record 2 would show up here.
  ReadRecord(door, 3, kStateRecordLength, 220, bytes);
  const StateRecord partial = DecodeStateRecord(bytes);
  EXPECT_EQ(partial.bbsName, Pad("Rain", 30));
  EXPECT_EQ(partial.phoneNumber, Pad("55", 14));  // bytes 66 and 67 stored, the rest blank
  EXPECT_EQ(partial.sysopName, std::string(29, ' '));

  // A number past the end is no error: the read gives a full record of blanks.
  ReadRecord(door, 9, kStateRecordLength, 220, bytes);
  EXPECT_EQ(bytes, std::string(kStateRecordLength, ' '));
}

TEST_F(RecordFilesTest, DecodesAHubRecordAndShortBytesAsBlanks) {
  const HubRecord r =
      DecodeHubRecord(HubBytes({"HUB1", "NODE9", "Hub Nine", "(555) 010", "9600", "Cy"}));
  EXPECT_EQ(r.hubId, "HUB1    ");
  EXPECT_EQ(r.nodeId, "NODE9   ");
  EXPECT_EQ(r.bbsName, Pad("Hub Nine", 30));
  EXPECT_EQ(r.phoneNumber, Pad("(555) 010", 14));
  EXPECT_EQ(r.baudRate, Pad("9600", 10));
  EXPECT_EQ(r.sysopName, Pad("Cy", 29));
  // Even with no bytes at all, a field comes back at its full width, so code that lays out the
  // screen can rely on it.
  const HubRecord empty = DecodeHubRecord("");
  EXPECT_EQ(empty.sysopName, std::string(29, ' '));
}

TEST_F(RecordFilesTest, RecordZeroIsABadRecordNumberOnTheActiveRoute) {
  Write("STATE.DAT", StateBytes({"TX"}));
  OpenStateFile(door);  // the trap stays armed, context None
  h.channel.HangUpAtEnd();
  std::string bytes;
  // Record numbers start at 1. Zero is refused with error 63, unlike a number past the end, and
  // the location passed in is what the message prints as its line, 220.
  UntilEnd([&] { ReadRecord(door, 0, kStateRecordLength, loc::kPagerReadState, bytes); });
  EXPECT_GT(h.screen.FindRow("Error in  63in line  220"), 0) << h.screen.Dump();
}

TEST_F(RecordFilesTest, FailuresOnTheRunTimeRouteEndTheDoor) {
  struct Case {
    const char* what;
    bool open;
    long record;
  };
  // No file open at all (a failed pager re-open), and record 0.
  for (const Case& c : {Case{"no file open", false, 1}, Case{"record 0", true, 0}}) {
    SCOPED_TRACE(c.what);
    Write("HUB.DAT", HubBytes({"HUB1"}));
    if (c.open) OpenHubFile(door);
    // OpenHubFile has just armed the hub trap, which would show the database error instead of
    // ending the door with kExitFatalError.
    door.route = ErrorRoute::RunTime;
    std::string bytes;
    const int status =
        UntilEnd([&] { ReadRecord(door, c.record, kHubRecordLength, loc::kPagerReadHub, bytes); });
    EXPECT_EQ(status, kExitFatalError);
    // The rig outlives the ended door and serves the next case, so the channel must not carry
    // over.
    CloseDataChannel(door);
  }
}

TEST_F(RecordFilesTest, NoDataNotice) {
  h.channel.HangUpAtEnd();
  // Moves down one line first, so the notice begins on row 2.
  kit.KitShowLine();
  EXPECT_EQ(UntilEnd([&] { ShowNoDataNotice(door); }), kExitCallerGone);  // hung up at the pause
  EXPECT_EQ(h.screen.Row(2), std::string(19, ' ') + "There is currently no data in this option");
  EXPECT_EQ(h.screen.Color(2, 20), 4);
  EXPECT_EQ(h.screen.Row(3), "");
  EXPECT_EQ(h.screen.Row(4), std::string(19, ' ') + "Please tell your SysOp to install the data");
  EXPECT_EQ(h.screen.Color(4, 20), 2);
}

TEST_F(RecordFilesTest, NoDataNoticeLeadsToTheMainMenu) {
  h.Keys("x");
  // Starts as a screen the notice must not return, so the check fails if the door ends before next
  // is assigned.
  ScreenId next = ScreenId::GoodBye;
  UntilEnd([&] { next = ShowNoDataNotice(door); });
  EXPECT_EQ(next, ScreenId::MainMenu);
}

}  // namespace
}  // namespace zvl::testing
