/*
 * Checks the two lines that show a BBS's internet address, first drawn directly and then through
 * the record pager. The direct tests compare columns, colours, cut values and the cursor on an
 * emulated screen. The pager tests build a directory of three records, of which the second has an
 * address, write INTERNET.DAT as the case wants it, and page through to the caller's hang-up.
 * Files that are absent, short, damaged or unreadable must leave the caller's output as it is
 * without the file, with at most one log line to say why.
 */
#include "browse/internet_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "browse/pager.h"
#include "browse/record_screens.h"
#include "core/errors.h"
#include "data/internet_file.h"
#include "tests/data/door_fixture.h"

namespace zvl::testing {
namespace {

// The address has 48 columns and the telnet port 8, so the labels start in columns 1, 49 and 57;
// the value line uses the same three starts.
constexpr std::string_view kLabels =
    "Internet Address                                Telnet  Mail Links";

InternetAddress Address(std::vector<InternetLink> links, bool mailOnly = false) {
  return {std::move(links), mailOnly};
}

// The telnet port is displayed but the binkp port is not: the expected mail text is just "binkp",
// without 24554.
const InternetAddress kTelnetAndBinkp = Address(
    {{Protocol::Telnet, "bbs.example.org", 2323}, {Protocol::Binkp, "bbs.example.org", 24554}});

using InternetLinesTest = DoorTest;

TEST_F(InternetLinesTest, UnderTheStateRecordInItsColumnsAndColours) {
  ShowStateRecord(door, DecodeStateRecord(StateBytes({"NZL", "Dunedin", "1/100", "1/101",
                                                      "Agency BBS", "-Unpublished-", "Paul"})));
  ShowInternetLines(door, kTelnetAndBinkp);
  kit.Flush();
  ExpectRun(4, 1, Pad("Agency BBS", 32), 7);  // the record's own lines stand as they were
  ExpectRun(5, 1, kLabels, 1);
  EXPECT_EQ(h.screen.Text(5, 49, 6), "Telnet");
  EXPECT_EQ(h.screen.Text(5, 57, 10), "Mail Links");
  ExpectRun(6, 1, Pad("bbs.example.org", 48), 3);
  ExpectRun(6, 49, Pad("2323", 8), 2);
  ExpectRun(6, 57, "binkp", 7);
  // 48 + 8 + 5 characters of "binkp" make 61, so nothing is padded after the last value.
  EXPECT_EQ(h.screen.Row(6).size(), 61u);
  EXPECT_EQ(kit.textColor, 7);  // for the pager's prompt
  // The value line is ended, which leaves the cursor at the start of row 7. The pager keeps that
  // row blank and puts its prompt on the next.
  EXPECT_EQ(h.screen.CursorRow(), 7);
  EXPECT_EQ(h.screen.CursorCol(), 1);
}

// A hub record fills rows 1 to 4 as a state record does, so the labels land on row 5 here as well.
TEST_F(InternetLinesTest, UnderTheHubRecordTheSame) {
  ShowHubRecord(
      door,
      DecodeHubRecord(HubBytes({"1/100", "1/101", "Agency BBS", "-Unpublished-", "300", "Paul"})));
  ShowInternetLines(door, kTelnetAndBinkp);
  kit.Flush();
  ExpectRun(3, 1, "Phone Number    Baud        Sysop Name", 1);
  ExpectRun(5, 1, kLabels, 1);
  ExpectRun(6, 1, Pad("bbs.example.org", 48), 3);
  ExpectRun(6, 49, Pad("2323", 8), 2);
  ExpectRun(6, 57, "binkp", 7);
  EXPECT_EQ(kit.textColor, 7);
}

// Values longer than their columns are cut, the last column shown as "»",
// and no line passes column 79; what a caller may not use is not offered.
TEST(InternetLines, CutMarkedAndHonestAboutMail) {
  // 89 characters. The host is cut to 45 of them plus the mark, 46 columns in all, which leaves
  // two blanks before the port in column 49.
  const std::string longHost = std::string(40, 'a') + "." + std::string(40, 'b') + ".example";
  const struct {
    const char* what;
    InternetAddress address;
    // Mail text has columns 57 to 79, 23 in all: "binkp, ifcico, vmodem," takes 22 and the mark
    // the last. A mail-only BBS shows "-" for its port even when it has a telnet link.
    std::string host, port, mail;  // as the value line shows them, trimmed
  } cases[] = {
      {"a long host", Address({{Protocol::Telnet, longHost, 23}}), longHost.substr(0, 45) + "»",
       "23", "-"},
      {"many mail links",
       Address({{Protocol::Binkp, "m.example.org", 24554},
                {Protocol::Ifcico, "m.example.org", 60179},
                {Protocol::Vmodem, "m.example.org", 3141},
                {Protocol::Email, "fido@example.org", 0}},
               true),
       "m.example.org", "-", "binkp, ifcico, vmodem,»"},
      {"mail only: no telnet to offer",
       Address({{Protocol::Telnet, "t.example.org", 23}, {Protocol::Binkp, "t.example.org", 24554}},
               true),
       "t.example.org", "-", "binkp (mail only)"},
      {"a host and no protocol", Address({{Protocol::HostOnly, "h.example.org", 0}}),
       "h.example.org", "-", "-"},
      {"a telnet host other than the mail host",
       Address({{Protocol::Telnet, "t.example.org", 2323},
                {Protocol::Binkp, "b.example.org", 24554},
                {Protocol::TransX, "b.example.org", 0}}),
       "t.example.org", "2323", "binkp, e-mail"},
      {"IPv6", Address({{Protocol::Telnet, "[2001:db8::1]", 23}}), "[2001:db8::1]", "23", "-"},
  };
  // The cut mark is not ASCII, so both kinds of caller are tried; the cells on the screen must
  // come out the same.
  for (const bool utf8 : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (utf8 ? ", UTF-8 caller" : ""));
      CallerInfo caller = DoorHarness::DefaultCaller();
      caller.utf8 = utf8;
      DoorHarness h(caller);
      h.kit->KitOpenDoor();
      ShowInternetLines(*h.door, c.address);
      h.kit->Flush();
      // For a string of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the
      // whole string is erased.
      const auto trimmed = [](std::string s) { return s.erase(s.find_last_not_of(' ') + 1); };
      EXPECT_EQ(trimmed(h.screen.Text(2, 1, 46)), c.host) << h.screen.Dump();
      EXPECT_EQ(trimmed(h.screen.Text(2, 49, 5)), c.port);
      // A "»" in the host takes more than one byte in the row's text, so byte offsets no longer
      // match columns. Finding the port from offset 48 on and stepping over its 8 columns reaches
      // the mail text with or without a mark.
      EXPECT_EQ(h.screen.Row(2).substr(h.screen.Row(2).find(c.port, 48)).substr(8), c.mail);
      EXPECT_EQ(h.screen.Text(2, 80, 1), " ");
      EXPECT_EQ(h.screen.Color(2, 57), 7);
    }
  }
}

// A directory of three BBSes whose INTERNET.DAT gives the second an address.
struct AddressDirectory : DoorRig {
  AddressDirectory() {
    std::string state, hub;
    for (int i = 1; i <= 3; ++i) {
      const std::string id = "1/" + std::to_string(i);
      state += StateBytes({"NZL", "Dunedin", "1/100", id, "BBS " + std::to_string(i), "-", "Sy"});
      hub += HubBytes({"1/100", id, "BBS " + std::to_string(i), "-", "300", "Sy"});
    }
    Write("STATE.DAT", state);
    Write("HUB.DAT", hub);
    // Kept in memory and not written here, so a test can cut or alter the bytes before Page puts
    // them on the disk.
    good = EncodeInternetRecord("1/1", {}) + EncodeInternetRecord("1/2", kTelnetAndBinkp) +
           EncodeInternetRecord("1/3", {});
    // The order tables are filled by hand, since no index is loaded: position i, counted from 1,
    // holds record i.
    for (int i = 1; i <= 3; ++i)
      door.stateOrder->at(static_cast<size_t>(i)) = static_cast<int16_t>(i);
    for (int i = 1; i <= 3; ++i)
      door.hubOrder->at(static_cast<size_t>(i)) = static_cast<int16_t>(i);
    door.orderCount = 3;
  }

  // Pages the list's three records with the address file's bytes (none:
  // no file) and returns what went to the caller.
  std::string Page(List list, std::optional<std::string> internet) {
    // No value leaves the file absent, while an empty string creates a file of no bytes; the two
    // are separate cases. Either way this comes before the open below.
    if (internet) Write("INTERNET.DAT", *internet);
    OpenInternetFile(door);
    // One key leaves record 1 and the next leaves record 2. With no keys left the caller hangs up
    // at record 3, which ends the pager.
    h.Keys("n");
    h.Keys("n");
    h.channel.HangUpAtEnd();
    UntilEnd([&] { RecordPager(door, list); });
    return h.channel.output();
  }

  std::string good;
};

// Paging either list: the second record's screen, and only it, gains the
// two lines, between the record's own and the blank line before the prompt.
TEST(InternetPager, OnlyTheRecordWithAnAddressGainsTheLines) {
  for (const List list : {List::State, List::Hub}) {
    SCOPED_TRACE(list == List::State ? "State List" : "Hub List");
    AddressDirectory rig;
    rig.Page(list, rig.good);
    const VtermScreen& screen = rig.h.screen;
    EXPECT_EQ(rig.Count("Internet Address"), 1) << screen.Dump();
    // Record 2 is still on the screen after record 3 was paged, so the rows around it are counted
    // from its label line. The assertion has to stop the test at 0, as the row numbers below would
    // mean nothing.
    const int row = screen.FindRow("Internet Address");
    ASSERT_GT(row, 0);
    // The BBS name: on the record's last line (State), or its second (Hub).
    EXPECT_EQ(
        list == List::State ? screen.Row(row - 1).substr(0, 5) : screen.Row(row - 3).substr(20, 5),
        "BBS 2");
    EXPECT_EQ(screen.Row(row + 1).substr(0, 15), "bbs.example.org");
    EXPECT_EQ(screen.Row(row + 2), "");
    EXPECT_EQ(screen.Row(row + 3).substr(0, 9), "(45 min.)");
    EXPECT_TRUE(rig.h.log.With("INTERNET.DAT").empty()) << rig.h.log.Dump();
  }
}

// What the pager sends for records without an address, or with an address
// file it cannot use, is byte for byte what it sends with no address file.
TEST(InternetPager, WithoutAnAddressTheScreenIsUnchanged) {
  // Each run gets a rig of its own, so neither files nor log lines carry over. The fault is set
  // before Page, which opens the file.
  const auto paged = [](std::optional<std::string> internet,
                        const std::function<void(DoorRig&)>& fault = nullptr) {
    AddressDirectory rig;
    if (fault) fault(rig);
    std::string out = rig.Page(List::State, std::move(internet));
    std::string log;
    // One newline per entry lets the check below count entries by counting newlines.
    for (const auto& e : rig.h.log.With("INTERNET.DAT")) log += e.text + "\n";
    return std::pair{out, log};
  };
  const auto [plain, plainLog] = paged(std::nullopt);
  EXPECT_EQ(plainLog, "");
  AddressDirectory shape;
  const std::string good = shape.good;
  const size_t length = kInternetRecordLength;
  std::string escaped = good;
  // Record 2 starts at `length`, and offset 17 in it falls in its first link's host. Four bytes
  // replace four, so record 3 keeps its place.
  escaped.replace(length + 17, 4, "\x1b[2J");
  // A file that ends between records is merely short and logs nothing; one that ends 100 bytes
  // into record 2 is a fault. The other directory's file starts with the record for 1/2, which
  // does not match the list's first, 1/1.
  const struct {
    const char* what;
    std::string internet;
    std::function<void(DoorRig&)> fault;
    const char* logged;  // in the one line of the sysop's log; empty: none
  } cases[] = {
      {"no address for any record",
       EncodeInternetRecord("1/1", {}) + EncodeInternetRecord("1/2", {}) +
           EncodeInternetRecord("1/3", {}),
       nullptr, ""},
      {"an empty file", "", nullptr, ""},
      {"one record only", good.substr(0, length), nullptr, ""},
      {"cut inside the second record", good.substr(0, length + 100), nullptr,
       "INTERNET.DAT ends inside record 2: callers see no address there: run zvldata check"},
      {"an escape in the host", escaped, nullptr,
       "INTERNET.DAT record 2 is damaged (link 1 has no sound host)"},
      {"the records of another directory", good.substr(length) + good.substr(0, length) + good,
       nullptr, "INTERNET.DAT record 1 is for another BBS than the list's record 1"},
      {"garbage", std::string(3 * length, '\x07'), nullptr, "INTERNET.DAT record 1 is damaged"},
      {"a read that fails", good,
       [](DoorRig& r) { r.files.FailRead("INTERNET.DAT", err::kDiskMedia); },
       "INTERNET.DAT could not be read at record 1"},
      {"an open that fails", good,
       [](DoorRig& r) { r.files.FailOpenErrno("INTERNET.DAT", EACCES); },
       "INTERNET.DAT cannot be opened (Permission denied)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [out, log] = paged(c.internet, c.fault);
    EXPECT_EQ(out.find("Internet Address"), std::string::npos);
    // The garbage case is made of BEL bytes, so one in the output would mean file content had
    // reached the caller.
    EXPECT_EQ(out.find('\x07'), std::string::npos);
    if (*c.logged == '\0') {
      EXPECT_EQ(log, "");
    } else {
      EXPECT_NE(log.find(c.logged), std::string::npos) << log;
      EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;  // once a visit
    }
    // Compares the whole output, prompts and colour codes included, with the run that had no file.
    EXPECT_EQ(out, plain);
  }
}

}  // namespace
}  // namespace zvl::testing
