#include "browse/search.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/errors.h"
#include "kit/cp437.h"
#include "tests/data/door_fixture.h"

namespace zvl::testing {
namespace {

struct SearchTest : DoorTest {
  SearchTest() {
    // Records are numbered from 1 by their place here. Record 3 has z's in its fields except for a
    // blank board name, record 4 repeats values of the others in a different case, and record 5
    // has a real ZZ as its state.
    Write("STATE.DAT",
          StateBytes({"TX", "Austin", "HUB1", "NODE1", "Lone Star", "(555) 010-200", "Ann"}) +
              StateBytes({"OR", "Turkey", "HUB2", "NODE2", "Turkey Trot", "555-010-200", "Bob"}) +
              StateBytes({"zzzzz", "zzzzzzzzzzzzzzz", "zzzzzzzz", "zzzzzzzz", Pad("", 30),
                          "zzzzzzzzzzzzzz", "zzzzzzzzzzzzzzzzzzzzzzzzzzzzz"}) +
              StateBytes({"tx", "Turn Key", "hub1", "node3", "tur board", "(555) 020", "Cy"}) +
              StateBytes({"ZZ", "tulsa", "HUB1", "NODE5", "Overseas", "556-000", "Di"}));
    Write("HUB.DAT", HubBytes({"HUB1", "HUB1", "Hub One", "(555) 030", "9600", "Ed"}) +
                         HubBytes({"HUB1", "NODE2", "hub two", "555-040", "19200", "Fay"}) +
                         HubBytes({"HUB9", "NODE3", "Three", "(556) 000", "2400", "Gus"}));
  }

  std::vector<int> Found(List list, int number, std::string_view text) {
    const int16_t n = SearchRecords(door, ListOptionFor(list, number), text);
    const RecordOrder& order = list == List::State ? *door.stateOrder : *door.hubOrder;
    return std::vector<int>(order.begin() + 1, order.begin() + 1 + n);
  }
};

TEST_F(SearchTest, FindsMatchesInAscendingRecordOrderAcrossRows) {
  struct Case {
    List list;
    int number;
    std::string_view text;
    std::vector<int> records;
    std::string_view searchKey;
  };
  const auto S = List::State;
  const auto H = List::Hub;
  const Case cases[] = {
      {S, 1, "tx", {1, 4}, "TX"},
      {S, 1, "z", {3, 5}, "Z"},  // empty "z" fields and real Z values
      {S, 1, "Z", {3, 5}, "Z"},
      {S, 1, "xx", {}, "XX"},
      {S, 2, "tur", {2, 4}, "tur"},
      {S, 2, "TU", {2, 4, 5}, "TU"},
      {S, 2, "z", {3}, "z"},
      {S, 3, "hub1", {1, 4, 5}, "HUB1"},
      {S, 4, "node", {1, 2, 4, 5}, "NODE"},
      {S, 5, "tur", {2, 4}, "tur"},
      {S, 5, " ", {3}, " "},  // blanks only are a search text like any other
      {S, 6, "555", {1, 2, 4}, "555"},
      {S, 6, "(555", {1, 2, 4}, "(555"},
      {S, 6, "(555) 0", {1, 4}, "(555) 0"},
      {S, 6, "555) 010", {1}, "555) 010"},
      {S, 6, "555-0", {2}, "555-0"},
      {S, 6, "(555)", {1, 4}, "(555)"},
      {S, 6, "(", {1, 2, 3, 4, 5}, "("},
      {S, 6, "zz", {3}, "zz"},
      {H, 1, "hub1", {1, 2}, "HUB1"},
      {H, 2, "node", {2, 3}, "NODE"},
      {H, 3, "HUB", {1, 2}, "HUB"},
      {H, 4, "555", {1, 2}, "555"},
      {H, 4, "(", {1, 2, 3}, "("},
      {H, 5, "9", {1}, "9"},
      {H, 5, "19", {2}, "19"},
      {H, 5, "24", {3}, "24"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list == S ? "State" : "Hub") + " option " +
                 std::to_string(c.number) + " \"" + std::string(c.text) + "\"");
    EXPECT_EQ(Found(c.list, c.number, c.text), c.records);
    EXPECT_EQ(door.searchKey, c.searchKey);
    EXPECT_EQ(door.dataChannel, nullptr);
  }
}

// The case-blind rows fold the CP437 letters that have both cases, in the
// key and in the field; the as-typed rows compare the bytes as stored.
TEST_F(SearchTest, CaseBlindRowsFoldCp437LettersAsTheyFoldAToZ) {
  Write("STATE.DAT", StateBytes({"\x99st", "\x99stenby", "", "", "\x83ngel \x87ir\x82", "\x94"}) +
                         StateBytes({"ost", "\x94STENBY", "", "", "\x83NGEL \x80IR\x90", "\x99"}) +
                         StateBytes({"OST", "Ostenby", "", "", "angel cire", "O"}));
  struct Case {
    int number;
    std::string_view text;
    std::vector<int> records;
    std::string_view searchKey;
  };
  const Case cases[] = {
      {2, "\x94stenby", {1, 2}, "\x94stenby"},  // as typed in the message
      {2, "\x99STENBY", {1, 2}, "\x99STENBY"},
      {2, "\x94ST", {1, 2}, "\x94ST"},
      {2, "ostenby", {3}, "ostenby"},  // an ASCII o is no \u00d6
      {1, "\x94st", {1}, "\x99ST"},    // upper-cased for the message too
      {1, "ost", {2, 3}, "OST"},
      // \u00e2 has no capital in CP437: it stays, and is no A.
      {5, "\x83ngel \x87ir\x82", {1, 2}, "\x83ngel \x87ir\x82"},
      {5, "\x83NGEL \x80", {1, 2}, "\x83NGEL \x80"},
      {5, "ANGEL C", {3}, "ANGEL C"},
      {6, "\x94", {1}, "\x94"},  // phone numbers: as stored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("State option " + std::to_string(c.number) + " \"" + Cp437ToUtf8(c.text) + "\"");
    EXPECT_EQ(Found(List::State, c.number, c.text), c.records);
    EXPECT_EQ(door.searchKey, c.searchKey);
  }
}

TEST_F(SearchTest, FillsOnlyItsOwnListsOrderAndLeavesLaterEntries) {
  door.stateOrder->fill(42);
  door.hubOrder->fill(43);
  EXPECT_EQ(Found(List::State, 1, "tx"), (std::vector<int>{1, 4}));
  EXPECT_EQ(door.stateOrder->at(3), 42);
  EXPECT_EQ(door.hubOrder->at(1), 43);
  EXPECT_EQ(Found(List::Hub, 5, "300"), std::vector<int>{});
  EXPECT_EQ(door.hubOrder->at(1), 43);  // no match: untouched
  EXPECT_EQ(door.stateOrder->at(1), 1);
}

TEST_F(SearchTest, RecountsTheFileAndReadsItThroughABuffer) {
  std::string many;
  for (int i = 0; i < 130; ++i) many += StateBytes({i % 2 ? "TX" : "OR"});
  Write("STATE.DAT", many);
  door.stateCount = 3;
  EXPECT_EQ(Found(List::State, 1, "T").size(), 65u);
  EXPECT_EQ(door.stateCount, 130);
  EXPECT_LE(files.reads("STATE.DAT"), 3);
}

// A scan reads the file in large pieces: matches on both sides of each
// piece's edge and in a partial last record are found once each, in order.
TEST_F(SearchTest, ScanAcrossBufferEdgesFindsEachMatchOnceInOrder) {
  const std::vector<int> wanted = {1, 1023, 1024, 1025, 2048, 2049, 2500};
  std::string many;
  for (int k = 1; k <= 2500; ++k) {
    const bool hit = std::find(wanted.begin(), wanted.end(), k) != wanted.end();
    many += StateBytes({hit ? (k % 2 ? "tx" : "TX") : "TZ", "Waco", "", "", "Board"});
  }
  // The last record is cut to 70 bytes: still counted, its tail blank.
  many.resize(many.size() - 56);
  Write("STATE.DAT", many);
  EXPECT_EQ(Found(List::State, 1, "tx"), wanted);
  const std::vector<int> cities = Found(List::State, 2, "WACO");
  ASSERT_EQ(cities.size(), 2500u);
  EXPECT_EQ(cities.front(), 1);
  EXPECT_EQ(cities.back(), 2500);
}

// The scan buffer outlives a search: a short last record is tested with
// blanks where its bytes are missing, never with what an earlier scan left.
TEST_F(SearchTest, AShortLastRecordIsTestedWithoutAnEarlierScansBytes) {
  const std::string hit = StateBytes({"TX", "Waco", "", "", "Board", "555-010"});
  Write("STATE.DAT", hit + hit + hit);
  EXPECT_EQ(Found(List::State, 6, "555"), (std::vector<int>{1, 2, 3}));
  // Record 3 cut to 64 bytes: counted, but its phone number (from byte 66)
  // is missing.
  Write("STATE.DAT", hit + hit + hit.substr(0, 64));
  EXPECT_EQ(Found(List::State, 6, "555"), (std::vector<int>{1, 2}));
  EXPECT_EQ(Found(List::State, 1, "TX"), (std::vector<int>{1, 2, 3}));
}

TEST_F(SearchTest, StoresAtMost5000Matches) {
  std::string many;
  for (int i = 0; i < 5003; ++i) many += StateBytes({"TX"});
  Write("STATE.DAT", many);
  door.hubOrder->fill(-1);
  const std::vector<int> found = Found(List::State, 1, "TX");
  ASSERT_EQ(found.size(), 5000u);
  EXPECT_EQ(found.back(), 5000);
  EXPECT_EQ(door.hubOrder->at(0), -1);
}

TEST_F(SearchTest, AFailedOpenOrReadEndsInTheDatabaseError) {
  struct Case {
    const char* what;
    bool failOpen;
    const char* line;
  };
  for (const Case& c : {Case{"open", true, "Error in  53in line  210"},
                        Case{"read", false, "Error in  72in line  231"}}) {
    SCOPED_TRACE(c.what);
    DoorRig fresh;
    fresh.Write("HUB.DAT", HubBytes({"HUB1"}));
    if (c.failOpen) {
      fresh.files.FailOpen("HUB.DAT", err::kFileNotFound);
    } else {
      fresh.files.FailRead("HUB.DAT", err::kDiskMedia);
    }
    fresh.h.channel.HangUpAtEnd();
    fresh.UntilEnd([&] { SearchRecords(fresh.door, ListOptionFor(List::Hub, 1), "H"); });
    EXPECT_GT(fresh.h.screen.FindRow(c.line), 0) << fresh.h.screen.Dump();
  }
}

}  // namespace
}  // namespace zvl::testing
