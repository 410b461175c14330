#include "data/index_file.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "data/record_files.h"
#include "tests/data/door_fixture.h"

namespace zvl::testing {
namespace {

TEST(ReadIndexEntryTest, BlanksIgnoredDigitsUpToTheFirstOtherByte) {
  // Blanks are skipped even between digits, so "1 7 " gives 17. Another byte stops the reading:
  // "12x4" keeps 12, while "-5  " stops before its first digit and gives 0.
  const std::pair<std::string_view, int> cases[] = {{"   3", 3},
                                                    {"0017", 17},
                                                    {"17  ", 17},
                                                    {"  17", 17},
                                                    {"    ", 0},
                                                    {"1 7 ", 17},
                                                    {"9999", 9999},
                                                    {"12x4", 12},
                                                    {"x123", 0},
                                                    {"-5  ", 0},
                                                    {" 4\0"
                                                     "9",
                                                     4},
                                                    {"0000", 0}};
  for (const auto& [entry, value] : cases) {
    EXPECT_EQ(ReadIndexEntry(entry), value) << "entry \"" << entry << "\"";
  }
}

struct IndexFileTest : DoorTest {
  // The rig's constructor, which runs before this member is set, creates stateOrder. The reference
  // holds only as long as the door keeps that same order object.
  RecordOrder& order = *door.stateOrder;
};

TEST_F(IndexFileTest, LoadsEntriesInFileOrderAndNeverClears) {
  Write("STATE.SDX", IndexBytes({3, 1, 2}));
  EXPECT_EQ(LoadIndex(door, "STATE.SDX", order), 3);
  EXPECT_EQ(order[1], 3);
  EXPECT_EQ(order[2], 1);
  EXPECT_EQ(order[3], 2);
  EXPECT_EQ(door.indexChannel, nullptr);  // closed again

  Write("CITY.SDX",
        "0017"
        "17  ");
  EXPECT_EQ(LoadIndex(door, "CITY.SDX", order), 2);
  EXPECT_EQ(order[1], 17);
  EXPECT_EQ(order[2], 17);
  EXPECT_EQ(order[3], 2);  // the earlier load's entry stays

  Write("HUB.SDX", "");
  EXPECT_EQ(LoadIndex(door, "HUB.SDX", order), 0);
  EXPECT_EQ(order[1], 17);
  EXPECT_EQ(door.hubOrder->at(1), 0);  // the other list's order is never touched
}

// With 4 bytes to an entry, the 9, 10 and 11 bytes below are 2.25, 2.5 and 2.75 entries and count
// as 2, 2 and 3.
TEST_F(IndexFileTest, TrailingFragments) {
  // Counts round to the nearest entry, half an entry down; a counted 3-byte
  // fragment reads its missing byte as a blank.
  const std::pair<std::string, int16_t> cases[] = {{IndexBytes({5, 6}) + " ", 2},
                                                   {IndexBytes({5, 6}) + " 9", 2},
                                                   {IndexBytes({5, 6}) + " 98", 3}};
  for (const auto& [bytes, count] : cases) {
    SCOPED_TRACE(std::to_string(bytes.size()) + " bytes");
    // Marks every slot with 4, so an uncounted fragment shows as a slot 3 that still holds 4.
    order.fill(4);
    Write("PHONE.SDX", bytes);
    EXPECT_EQ(LoadIndex(door, "PHONE.SDX", order), count);
    EXPECT_EQ(order[2], 6);
    EXPECT_EQ(order[3], count == 3 ? 98 : 4);
  }
}

TEST_F(IndexFileTest, KeepsTheFirst5000EntriesOfALongerIndex) {
  std::vector<int> numbers;
  // The remainder keeps the numbers within the four digits that IndexBytes can pad; entry 5000
  // becomes 5001.
  for (int i = 1; i <= 5003; ++i) numbers.push_back(i % 9000 + 1);
  Write("NODEID.SDX", IndexBytes(numbers));
  door.hubOrder->fill(-1);
  EXPECT_EQ(LoadIndex(door, "NODEID.SDX", order), kOrderSize);
  EXPECT_EQ(order[kOrderSize], numbers[kOrderSize - 1]);
  EXPECT_EQ(door.hubOrder->at(0), -1);
  EXPECT_EQ(files.reads("NODEID.SDX"), 1);  // read in one go, not entry by entry
}

TEST_F(IndexFileTest, CountAbove32767GoesToTheRoute) {
  // 131072 bytes make 32768 entries, one more than a 16-bit count can hold.
  files.FakeSize("BBSNAME.SDX", int64_t{32768} * 4);
  EXPECT_EQ(UntilEnd([&] { LoadIndex(door, "BBSNAME.SDX", order); }), kExitFatalError);
  // An overflow at the size step, reported by the door-wide handler.
  EXPECT_GT(h.screen.FindRow("Error #  6in line  301"), 0) << h.screen.Dump();
}

TEST_F(IndexFileTest, ASizeFailureATrapCatchesLeavesTheIndexClosed) {
  // A trap that lets the door go on (as while paging) gets back no open
  // index: the next load starts clean and reads its own file.
  files.FakeSize("BBSNAME.SDX", int64_t{32768} * 4);
  door.route = ErrorRoute::StateTrap;
  door.openContext = OpenContext::Pager;
  EXPECT_EQ(LoadIndex(door, "BBSNAME.SDX", order), 0);
  EXPECT_EQ(door.indexChannel, nullptr);
  EXPECT_EQ(door.indexName, "");
  EXPECT_EQ(door.orderFrom, "");
  door.openContext = OpenContext::None;
  Write("STATE.SDX", IndexBytes({2}));
  EXPECT_EQ(LoadIndex(door, "STATE.SDX", order), 1);
  EXPECT_EQ(order[1], 2);
}

TEST_F(IndexFileTest, MissingIndexTakesTheActiveRoute) {
  // Right after start-up the door-wide handler ends the door.
  EXPECT_EQ(UntilEnd([&] { LoadIndex(door, "STATE.SDX", order); }), kExitFatalError);
  EXPECT_GT(h.screen.FindRow("Error #  53in line  300"), 0) << h.screen.Dump();

  // Once a record file has been opened its trap shows the database error.
  Write("STATE.DAT", StateBytes({"TX"}));
  // Opening the record file arms its trap, which changes the wording from "Error #" to "Error in"
  // for the same missing index.
  OpenStateFile(door);
  h.channel.HangUpAtEnd();
  UntilEnd([&] { LoadIndex(door, "STATE.SDX", order); });
  EXPECT_GT(h.screen.FindRow("Error in  53in line  300"), 0) << h.screen.Dump();
}

TEST_F(IndexFileTest, ReadFailureTakesTheRoute) {
  Write("STATE.SDX", IndexBytes({1}));
  // Only the read is made to fail, so the open and size steps pass and the report names location
  // 302.
  files.FailRead("STATE.SDX", err::kDiskMedia);
  Write("STATE.DAT", StateBytes({"TX"}));
  OpenStateFile(door);
  h.channel.HangUpAtEnd();
  UntilEnd([&] { LoadIndex(door, "STATE.SDX", order); });
  EXPECT_GT(h.screen.FindRow("Error in  72in line  302"), 0) << h.screen.Dump();
}

}  // namespace
}  // namespace zvl::testing
