/*
 * Holds zvldata build to the exact bytes it writes and to what it says when it refuses. CSV text
 * goes in, and the directory is read back with ReadDir as a map from file name to bytes, so that
 * two states of it can be compared whole. Pad and Entries spell out the expected fixed-width
 * fields and index entries. BuiltFixture serves tests that look at one good build; RebuildFixture
 * builds first and keeps a copy, so a test can show that a refused second build changed nothing.
 * Index order and entry text are also tested directly, without a build.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/door_kit.h"
#include "tests/tools/zvldata_fixture.h"
#include "zvldata/format/records.h"

namespace zvldata {
namespace {

using testing::BuildFrom;
using testing::kFixtureCsv;
using testing::ReadDir;
using zvl::testing::TempDir;

// Fills with blanks on the right, and also cuts: text longer than width loses its end. The width
// is in bytes, so a CP437 letter written as one escape counts as one.
std::string Pad(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// An index file is a run of four-byte entries with nothing between them, each a record number set
// to the right: {2, 17} gives "   2  17". Numbers must have at most four digits, since 4 - size()
// is unsigned and would wrap for a longer one.
std::string Entries(const std::vector<int>& numbers) {
  std::string bytes;
  for (int n : numbers)
    bytes += Pad(std::string(4 - std::to_string(n).size(), ' ') + std::to_string(n), 4);
  return bytes;
}

// One good build of the five-row fixture CSV, read into files. The map is not const because the
// tests use operator[], which gives an empty string for a file that was not written.
struct BuiltFixture : ::testing::Test {
  TempDir scratch;
  std::string dir = scratch.path() + "/data";
  std::map<std::string, std::string> files;
  void SetUp() override {
    std::string err;
    // A fatal failure in SetUp keeps the test body from running, so no test goes on to cut records
    // out of missing files.
    ASSERT_EQ(BuildFrom(scratch, kFixtureCsv, dir, &err), 0) << err;
    files = ReadDir(dir);
  }
};

TEST_F(BuiltFixture, WritesThirteenFilesAndNothingElse) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) names.push_back(name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"BAUD.HDX", "BBSNAME.HDX", "BBSNAME.SDX", "CITY.SDX",
                                      "HUB.DAT", "HUB.HDX", "HUB.SDX", "NODEID.HDX", "NODEID.SDX",
                                      "PHONE.HDX", "PHONE.SDX", "STATE.DAT", "STATE.SDX"}));
  // A state record is 5 + 15 + 8 + 8 + 30 + 14 + 29 bytes of values and 17 blanks, 126 in all; a
  // hub record is 8 + 8 + 30 + 14 + 10 + 29 and 4 blanks, 103 in all. There is no header or line
  // end, so the size is the row count times that.
  EXPECT_EQ(files["STATE.DAT"].size(), 5u * 126);
  EXPECT_EQ(files["HUB.DAT"].size(), 5u * 103);
}

TEST_F(BuiltFixture, StateRecordBytes) {
  // Record 4: a CP437 city (O with diaeresis is byte 0x99), blank unread bytes.
  const std::string expected = Pad("ZZ", 5) + Pad("\x99stenby", 15) + Pad("900", 8) +
                               Pad("900/1", 8) + Pad("Copper lantern", 30) + "(555) 010-1999" +
                               Pad("Iris Vikholt", 29) + std::string(17, ' ');
  EXPECT_EQ(files["STATE.DAT"].substr(3 * 126, 126), expected);
  // Record 3: empty city and phone are runs of "z" over their width.
  const std::string third = files["STATE.DAT"].substr(2 * 126, 126);
  // The city follows the 5-byte state; the phone follows state, city, hub ID, node ID and name: 5
  // + 15 + 8 + 8 + 30 = 66. Filling an empty value with z instead of blanks sorts it after digits
  // and letters.
  EXPECT_EQ(third.substr(5, 15), std::string(15, 'z'));
  EXPECT_EQ(third.substr(66, 14), std::string(14, 'z'));
}

TEST_F(BuiltFixture, HubRecordBytes) {
  // Record 2: its own hub, an empty sysop.
  const std::string expected = Pad("200", 8) + Pad("200", 8) + Pad("amber Relay", 30) +
                               Pad("555-010-2001", 14) + Pad("19200", 10) + std::string(29, 'z') +
                               std::string(4, ' ');
  EXPECT_EQ(files["HUB.DAT"].substr(103, 103), expected);
  // Record 5: quotes and a comma come through unquoted.
  const std::string fifth = files["HUB.DAT"].substr(4 * 103, 103);
  // Offsets in a hub record: name at 8 + 8 = 16, baud at 16 + 30 + 14 = 60, sysop at 60 + 10 = 70.
  EXPECT_EQ(fifth.substr(16, 30), Pad("Zephyr, West", 30));
  EXPECT_EQ(fifth.substr(70, 29), Pad("Kit \"Dra\"", 29));
  // Record 4: empty baud.
  EXPECT_EQ(files["HUB.DAT"].substr(3 * 103 + 60, 10), std::string(10, 'z'));
}

TEST_F(BuiltFixture, IndexesInTheirOrderTiesByRecordNumber) {
  // Each order lists record numbers, first entry first. Case is ignored: Copper Lantern and Copper
  // lantern are equal, so record 1 comes before record 4. BAUD.HDX compares values as numbers; as
  // text, 19200 would come before 2400 and 300.
  const struct {
    const char* file;
    std::vector<int> order;
  } cases[] = {
      {"STATE.SDX", {2, 5, 1, 3, 4}},    // OK, ok, TX, TX, ZZ
      {"CITY.SDX", {1, 5, 2, 3, 4}},     // Turkey, Turkey, turn key, zzz, then byte 0x99
      {"HUB.SDX", {3, 5, 1, 2, 4}},      // 150, 150, 200, 200, 900
      {"NODEID.SDX", {5, 3, 2, 1, 4}},   // "150" before "150/1": a blank sorts first
      {"BBSNAME.SDX", {2, 3, 1, 4, 5}},  // amber, Blue, Copper Lantern = Copper lantern
      {"PHONE.SDX", {4, 1, 5, 2, 3}},    // "(" before digits, empty (zzz) last
      {"HUB.HDX", {3, 5, 1, 2, 4}},     {"NODEID.HDX", {5, 3, 2, 1, 4}},
      {"BBSNAME.HDX", {2, 3, 1, 4, 5}}, {"PHONE.HDX", {4, 1, 5, 2, 3}},
      {"BAUD.HDX", {5, 3, 1, 2, 4}},  // 300, 2400, 9600, 19200 by number; no number last
  };
  for (const auto& c : cases) EXPECT_EQ(files[c.file], Entries(c.order)) << c.file;
}

// The CP437 letters that have both cases sort as their capitals, as the
// door's search folds them; the letters without a capital keep their byte.
TEST(IndexOrder, Cp437LettersSortAsTheirCapitalsTiesByRecordNumber) {
  // Padded to 15 bytes, the width of the city field, as in a record. Folded, 8 and 6 both start
  // with 8E, and the blank in 8 comes before the L in 6; 5 and 4 start with 90 T, then E comes
  // before 90; 3, 1 and 9 start with 99 ST, and the blank in 3 comes before the E.
  const std::string cities[] = {
      Pad("\x94stenby", 15),  // 1 \u00f6stenby
      Pad("Zeta", 15),        // 2
      Pad("\x99ST", 15),      // 3 \u00d6ST
      Pad("\x82t\x82", 15),   // 4 \u00e9t\u00e9
      Pad("\x90TE", 15),      // 5 \u00c9TE
      Pad("\x8Eland", 15),    // 6 \u00c4land
      Pad("\x83rm", 15),      // 7 \u00e2rm: no capital in CP437
      Pad("\x84", 15),        // 8 \u00e4
      Pad("\x99STENBY", 15),  // 9 the same as 1, folded
  };
  const std::vector<std::string_view> values(std::begin(cities), std::end(cities));
  EXPECT_EQ(SortedRecordNumbers(values, zvl::Field::City),
            (std::vector<int>{2, 7, 8, 6, 5, 4, 3, 1, 9}));
  EXPECT_EQ(CompareValues(zvl::Field::City, cities[0], cities[8]), 0);
  EXPECT_LT(CompareValues(zvl::Field::City, cities[5], cities[3]),
            0);  // \u00c4 (8E) before \u00e9 (90)
  // The same pair the other way round: CompareValues takes 82 as its capital 90, while this
  // comparison goes by the byte as written, so the two functions cannot stand in for each other.
  EXPECT_GT(CompareValuesAToZ(zvl::Field::City, cities[5], cities[3]), 0);  // 8E after 82
}

TEST(IndexEntryText, WrittenRightAlignedReadAsTheDoorReadsIt) {
  EXPECT_EQ(IndexEntry(17), "  17");
  EXPECT_EQ(IndexEntry(5000), "5000");
  // Reading is looser than writing. Blanks are passed over, even between digits ("1 7 " gives 17),
  // and reading stops at the first other character ("1x7 " gives 1, "x17 " gives 0). plain is
  // false for those three, while left-aligned, zero-filled and all-blank entries still count as
  // plain.
  const struct {
    const char* entry;
    int number;
    bool plain;
  } cases[] = {
      {"  17", 17, true},  {"17  ", 17, true}, {"0017", 17, true}, {"    ", 0, true},
      {"1 7 ", 17, false}, {"1x7 ", 1, false}, {"x17 ", 0, false},
  };
  for (const auto& c : cases) {
    const EntryValue v = ReadEntry(c.entry);
    EXPECT_EQ(v.number, c.number) << '"' << c.entry << '"';
    EXPECT_EQ(v.plain, c.plain) << '"' << c.entry << '"';
  }
}

TEST(ZvldataBuild, RefusesBadInputWithLineAndColumnAndLeavesDirAlone) {
  const std::string header = "state,city,hub_id,node_id,bbs_name,phone,baud,sysop\n";
  const std::string good = "TX,Turkey,200,200/1,Copper Lantern,555-010-2000,9600,Ann Orvley\n";
  std::string tooMany = header;
  for (int i = 0; i < 5001; ++i) tooMany += good;
  // Lines and columns count from 1. A value that is too long is reported at its first character
  // ("TX," takes columns 1 to 3, so the city is at 4), a bad character at its own place. A row
  // with too few values is reported just past its end (39 characters, so column 40), one with too
  // many at the first value too many.
  const struct {
    std::string csv;
    std::string where;  // fixture.csv:LINE:COLUMN
    std::string what;
  } cases[] = {
      {header + good + "TX,Willowcrestgates,200,200/2,B,555-010-2001,9600,Bo\n",
       ":3:4:", "is 16 characters; the field holds 15"},
      {header + "TX,Turkey,200,200/1,Copper Lantern,555-010-2000,9600,Ann Kl\xC3\x98vik\n",
       ":2:60:", "\"\xC3\x98\" (U+00D8) has no CP437 form"},
      {header + "TX,Tur\tkey,200,200/1,C,555-010-2000,9600,Ann\n", ":2:7:", "a control character"},
      {"state,city,hub_id,node_id,bbs_name,phone,sysop\n" + good,
       ":1:1:", "missing column \"baud\""},
      {"state,city,hub_id,node,bbs_name,phone,baud,sysop\n" + good,
       ":1:19:", "unknown column \"node\""},
      {"state,city,city,hub_id,node_id,bbs_name,phone,baud,sysop\n", ":1:12:", "named twice"},
      {header + "TX,\"Tur\"key,200,200/1,C,555-010-2000,9600,Ann\n",
       ":2:9:", "after a closing quote"},
      {header + "TX,Tur\"key,200,200/1,C,555-010-2000,9600,Ann\n", ":2:7:", "quote inside"},
      {header + good + "TX,\"Turkey,200,200/1,C,555-010-2000,9600,Ann\n", ":3:4:", "never closed"},
      {header + "TX,Turkey,200,200/1,C,555-010-2000,9600\n",
       ":2:40:", "row has 7 values; the header names 8"},
      {header + "TX,Turkey,200,200/1,C,555-010-2000,9600,Ann,x\n", ":2:45:", "row has 9 values"},
      // With the internet column too, the first value past it is named.
      {header.substr(0, header.size() - 1) + ",internet\n" +
           "TX,Turkey,200,200/1,C,555-010-2000,9600,Ann,,x,y\n",
       ":2:46:", "row has 11 values; the header names 9"},
      {tooMany, ":5002:1:", "more than 5000 rows"},
      {header + "TX,Tur\xFFkey,200,200/1,C,555-010-2000,9600,Ann\n", ":2:7:", "not valid UTF-8"},
      // e-acute in three bytes where two are its form.
      {header + "TX,Caf\xE0\x83\xA9,200,200/1,C,555-010-2000,9600,Ann\n",
       ":2:7:", "not valid UTF-8"},
      // The pictures of control bytes: on the wire they are the controls.
      {header + "TX,Turkey,200,200/1,C,555-010-2000,9600,Ann \xE2\x86\x90\n", ":2:45:",
       "sysop: \"\xE2\x86\x90\" (U+2190) is the CP437 picture of ESC (byte 1B), a control on "
       "the wire: it cannot be stored"},
      {header + "TX,Turkey,200,200/1,\xE2\x99\x82 Den,555-010-2000,9600,Ann\n",
       ":2:21:", "(U+2642) is the CP437 picture of VT (byte 0B)"},
      {header + "TX,Turkey,200,200/1,C,555-010-2000,9600,\xE2\x98\xBC\n",
       ":2:41:", "(U+263C) is the CP437 picture of SI (byte 0F)"},
      {header + "TX,Turkey,200,200/1,C\xE2\x86\x91,555-010-2000,9600,Ann\n",
       ":2:22:", "(U+2191) is the CP437 picture of CAN (byte 18)"},
      {header + "TX,Turkey,200,200/1,C,555-010-2000\xE2\x86\x92,9600,Ann\n",
       ":2:35:", "(U+2192) is the CP437 picture of SUB (byte 1A)"},
      {header + "TX,Turkey,200,200/1,C \xE2\x99\xA5,555-010-2000,9600,Ann\n",
       ":2:23:", "(U+2665) is the CP437 picture of ETX (byte 03)"},
      {header + "TX,Turkey,200,200/1,C \xE2\x8C\x82,555-010-2000,9600,Ann\n",
       ":2:23:", "(U+2302) is the CP437 picture of DEL (byte 7F)"},
      {header + "TX,Turkey,200,200/1,C \x7F,555-010-2000,9600,Ann\n",
       ":2:23:", "a control character (U+007F)"},
      // A quoted line break still counts as a line of the file.
      {header + "TX,\"Turn\nKey\",200,200/1,C,555-010-2000,9600,Ann\n" +
           "TX,Turkey,200,200/1,C,555-010-2000,96000000000,Ann\n",
       ":4:36:", "baud: \"96000000000\" is 11 characters; the field holds 10"},
      // CR LF line ends, as spreadsheets write them, count lines the same way.
      {"state,city,hub_id,node_id,bbs_name,phone,baud,sysop\r\n"
       "TX,Turkey,200,200/1,Copper Lantern,555-010-2000,9600,\"Orvley, Ann\"\r\n"
       "TX,Willowcrestgates,200,200/2,B,555-010-2001,9600,Bo\r\n",
       ":3:4:", "is 16 characters; the field holds 15"},
      {"state,city,hub_id,node_id,bbs_name,phone,baud,sysop\r\n"
       "TX,\"Turn\r\nKey\",200,200/1,C,555-010-2000,9600,Ann\r\n"
       "TX,Turkey,200,200/1,C,555-010-2000,96000000000,Ann\r\n",
       ":4:36:", "baud: \"96000000000\" is 11 characters; the field holds 10"},
  };
  for (const auto& c : cases) {
    TempDir scratch;
    const std::string dir = scratch.path() + "/data";
    ASSERT_EQ(BuildFrom(scratch, kFixtureCsv, dir), 0);
    const auto before = ReadDir(dir);
    std::string err;
    EXPECT_EQ(BuildFrom(scratch, c.csv, dir, &err), 1) << c.what;
    EXPECT_NE(err.find("fixture.csv" + c.where + " "), std::string::npos) << err;
    EXPECT_NE(err.find(c.what), std::string::npos) << err;
    EXPECT_EQ(ReadDir(dir), before) << c.what;
  }
}

TEST(ZvldataBuild, RefusedInputCreatesNoDir) {
  TempDir scratch;
  const std::string dir = scratch.path() + "/data";
  // A header with seven of the eight needed columns missing is refused, and the directory must not
  // have been made before that was found out.
  EXPECT_EQ(BuildFrom(scratch, "state\n", dir), 1);
  EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST(ZvldataBuild, AcceptsCrlfBomAndBlankLinesAndFullWidthValues) {
  TempDir scratch;
  const std::string dir = scratch.path() + "/data";
  // The first row holds city, node ID, name, phone, baud and sysop at their full widths (15, 8,
  // 30, 14, 10 and 29), so a limit set one too low would refuse it. The file also starts with a
  // UTF-8 byte order mark, which must not become part of the first column's name.
  const std::string csv =
      "\xEF\xBB\xBFstate,city,hub_id,node_id,bbs_name,phone,baud,sysop\r\n"
      "\r\n"
      "WA,Willowcrestgate,279,279/9999,The Restless Switchboard Forum,(555) 019-9999,"
      "1234567890,Zelda Quenquistmontwickardell\r\n"
      // A quoted last column right before CR LF, as spreadsheet exports write it.
      "TX,Turkey,200,200/1,Copper Lantern,555-010-2000,9600,\"Orvley, Ann\"\r\n";
  std::string err;
  ASSERT_EQ(BuildFrom(scratch, csv, dir, &err), 0) << err;
  const auto files = ReadDir(dir);
  ASSERT_EQ(files.at("STATE.DAT").size(), 2u * 126);
  EXPECT_EQ(files.at("STATE.DAT").substr(0, 126),
            "WA   Willowcrestgate279     279/9999The Restless Switchboard Forum(555) 019-9999"
            "Zelda Quenquistmontwickardell" +
                std::string(17, ' '));
  EXPECT_EQ(files.at("STATE.DAT").substr(126 + 80, 29), Pad("Orvley, Ann", 29));
  EXPECT_EQ(files.at("BAUD.HDX"), "   2   1");  // 9600 before 1234567890
}

TEST(ZvldataBuild, ReplacesAnEarlierDirectoryAndLeavesOtherFiles) {
  TempDir scratch;
  const std::string dir = scratch.path() + "/data";
  ASSERT_EQ(BuildFrom(scratch, kFixtureCsv, dir), 0);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the next build.
  std::ofstream(dir + "/ZVLDOOR.CFG") << "keep";
  ASSERT_EQ(BuildFrom(scratch,
                      "state,city,hub_id,node_id,bbs_name,phone,baud,sysop\n"
                      "TX,Turkey,200,200/1,C,555-010-2000,9600,Ann\n",
                      dir),
            0);
  const auto files = ReadDir(dir);
  EXPECT_EQ(files.size(), 14u);  // no temporary file left behind
  EXPECT_EQ(files.at("ZVLDOOR.CFG"), "keep");
  EXPECT_EQ(files.at("STATE.DAT").size(), 126u);
  EXPECT_EQ(files.at("CITY.SDX"), "   1");
}

TEST(ZvldataCommandLine, UsageErrorIsOneLineAndAPointerToHelp) {
  // Each is wrong in form: no command or an unknown one, too few or too many arguments, an unknown
  // option, a missing or bad option value, or an empty name.
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"frob"},
      {"build", "x.csv"},
      {"build", "--allow-empty", "x.csv"},
      {"build", "--x", "x.csv", "d"},
      {"check"},
      {"check", "a", "b"},
      {"dump"},
      {"dump", "d", "--list"},
      {"dump", "d", "--list", "both"},
      {"dump", "d", "--x"},
      {"--version", "x"},
      {"check", "d", "--version"},
      // An unset variable: never taken for a folder's name.
      {"build", "x.csv", ""},
      {"check", ""},
      {"import", "", "d"},
      {"update", "nl", ""},
      {"update", "--list-name", "", "nl", "d"},
  };
  for (const auto& args : bad) {
    std::ostringstream out, err;
    EXPECT_EQ(RunZvldata(args, out, err), kExitUsage) << ::testing::PrintToString(args);
    const std::string text = err.str();
    EXPECT_EQ(text.rfind("zvldata: ", 0), 0u) << text;
    // What follows the first line end must be the pointer and nothing else, so a message of two
    // lines fails here.
    EXPECT_EQ(text.substr(text.find('\n') + 1), "Try 'zvldata --help'.\n") << text;
    EXPECT_EQ(out.str(), "");
  }
  // The same status as zvldoor's bad command line.
  EXPECT_EQ(kExitUsage, zvl::kExitBadInvocation);
  std::ostringstream out, err;
  EXPECT_EQ(RunZvldata({"--help"}, out, err), kExitOk);
  EXPECT_EQ(out.str(), UsageText());
  out.str("");
  EXPECT_EQ(RunZvldata({"--version"}, out, err), kExitOk);
  EXPECT_EQ(out.str(), "Zolvane List Door (zvldata) " ZVL_PROJECT_VERSION "\n");
  // The form is right here and only the file cannot be read, which is a refusal and not a usage
  // error.
  EXPECT_EQ(RunZvldata({"build", "/nonexistent/nodes.csv", "/nonexistent/dir"}, out, err),
            kExitRefused);
}

const std::string kHeader = "state,city,hub_id,node_id,bbs_name,phone,baud,sysop\n";

// A directory built from the fixture, to show that a refused build leaves
// it as it was.
struct RebuildFixture : ::testing::Test {
  TempDir scratch;
  std::string dir = scratch.path() + "/data";
  std::map<std::string, std::string> before;
  void SetUp() override {
    ASSERT_EQ(BuildFrom(scratch, kFixtureCsv, dir), 0);
    before = ReadDir(dir);
  }
  // Runs `zvldata build [extra...] fixture.csv DIR` on `csv`.
  int Build(const std::string& csv, std::string& out, std::string& err,
            const std::vector<std::string>& extra = {}) {
    scratch.Write("fixture.csv", csv);
    // Goes through the whole command line, so that options such as --allow-empty are parsed as a
    // user's would be.
    std::vector<std::string> args = {"build"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(scratch.path() + "/fixture.csv");
    args.push_back(dir);
    std::ostringstream o, e;
    const int status = RunZvldata(args, o, e);
    out = o.str();
    err = e.str();
    return status;
  }
};

TEST_F(RebuildFixture, HeaderWithoutRowsIsRefusedUnlessAllowed) {
  for (const std::string& csv : {kHeader, kHeader + "\n\r\n"}) {
    std::string out, err;
    EXPECT_EQ(Build(csv, out, err), kExitRefused);
    EXPECT_NE(err.find("fixture.csv: a header row and no BBS; build --allow-empty writes empty"),
              std::string::npos)
        << err;
    EXPECT_EQ(ReadDir(dir), before);
  }
  std::string out, err;
  // The flag lets the empty list replace the earlier build: the thirteen files are still written,
  // each with no bytes, because neither records nor indexes have a header.
  ASSERT_EQ(Build(kHeader, out, err, {"--allow-empty"}), kExitOk) << err;
  const auto files = ReadDir(dir);
  EXPECT_EQ(files.size(), 13u);
  for (const auto& [name, bytes] : files) EXPECT_EQ(bytes, "") << name;
}

TEST_F(RebuildFixture, BlanksAroundUnquotedValuesAreDroppedAndCounted) {
  std::string out, err;
  ASSERT_EQ(Build(kHeader + "TX , Turkey,200,200/1 ,\"  Copper\",555-010-2000,9600,Ann\n" +
                      "OK,Tulsa,   ,201,B,555-010-2001,2400,Bo  \n",
                  out, err),
            kExitOk)
      << err;
  // Five values had blanks; "  Copper" is quoted and keeps them; the blank
  // hub ID is empty.
  EXPECT_EQ(err,
            scratch.path() +
                "/fixture.csv:2:1: warning: blanks around 5 values dropped (this is the first); "
                "quote a value to keep its blanks\n");
  const auto files = ReadDir(dir);
  const std::string& first = files.at("STATE.DAT");
  EXPECT_EQ(first.substr(0, 5 + 15), Pad("TX", 5) + Pad("Turkey", 15));
  EXPECT_EQ(first.substr(28, 8 + 30), Pad("200/1", 8) + Pad("  Copper", 30));
  // The second record's hub ID, at 5 + 15 = 20 within it: a value of blanks alone is stored like
  // an empty one, as a run of z.
  EXPECT_EQ(first.substr(126 + 20, 8), std::string(8, 'z'));
  EXPECT_EQ(first.substr(126 + 80, 29), Pad("Bo", 29));
}

TEST_F(RebuildFixture, NodeIdGivenTwiceIsAWarningNamingBothLines) {
  std::string out, err;
  ASSERT_EQ(Build(kHeader + "TX,Turkey,200,200/1,A,555-010-2000,9600,Ann\n" +
                      "TX,Turkey,200,200/2,B,555-010-2001,9600,Bo\n" +
                      "TX,Turkey,200,200/1,C,555-010-2002,9600,Cy\n" +
                      "TX,Turkey,200,,D,555-010-2003,9600,Di\n" +
                      "TX,Turkey,200,,E,555-010-2004,9600,Ed\n",
                  out, err),
            kExitOk)
      << err;
  // Empty node IDs are no IDs, so they do not clash.
  EXPECT_EQ(err,
            scratch.path() +
                "/fixture.csv:4:15: warning: node_id: \"200/1\" is also the node ID on line 2\n");
  EXPECT_EQ(ReadDir(dir).at("STATE.DAT").size(), 5u * 126);
}

TEST_F(RebuildFixture, HintsForAnotherSeparatorOrNoHeader) {
  const std::string row = "TX,Turkey,200,200/1,C,555-010-2000,9600,Ann\n";
  // None of these first lines gives the needed columns, but the message has to name the likely
  // cause instead of a missing column.
  const struct {
    std::string csv;
    std::string message;
  } cases[] = {
      {"state;city;hub_id;node_id;bbs_name;phone;baud;sysop\nTX;Turkey;200\n",
       "fixture.csv:1:1: the header row looks separated by \";\"; zvldata reads comma-separated"},
      {"state\tcity\thub_id\tnode_id\tbbs_name\tphone\tbaud\tsysop\n",
       "fixture.csv:1:1: the header row looks separated by tabs"},
      {row + row, "fixture.csv:1:1: line 1 names no column: is the header row missing?"},
  };
  for (const auto& c : cases) {
    std::string out, err;
    EXPECT_EQ(Build(c.csv, out, err), kExitRefused);
    EXPECT_EQ(err.rfind(scratch.path() + "/" + c.message, 0), 0u) << err;
    EXPECT_EQ(ReadDir(dir), before) << c.message;
  }
}

TEST(ZvldataBuild, SummaryCountsBbsesInWords) {
  const std::string rowA = "TX,Turkey,200,200/1,A,555-010-2000,9600,Ann\n";
  const std::string rowB = "TX,Austin,200,200/2,B,555-010-2001,9600,Bob\n";
  const std::pair<std::string, std::string> cases[] = {{rowA, "1 BBS"}, {rowA + rowB, "2 BBSes"}};
  for (const auto& [rows, said] : cases) {
    TempDir scratch;
    scratch.Write("nodes.csv", kHeader + rows);
    std::ostringstream o, e;
    ASSERT_EQ(RunBuild(scratch.path() + "/nodes.csv", scratch.path() + "/d", o, e), kExitOk)
        << e.str();
    EXPECT_EQ(o.str(), "zvldata: created " + scratch.path() + "/d\nzvldata: " + said +
                           " written to " + scratch.path() + "/d\n");
  }
}

TEST(ZvldataBuild, MakesMissingParentFoldersAndSaysSo) {
  TempDir scratch;
  const std::string dir = scratch.path() + "/bbs/door/data";
  std::string out, err;
  scratch.Write("fixture.csv", kFixtureCsv);
  std::ostringstream o, e;
  // The path is given with a trailing slash. The messages repeat DIR as it was typed, slash
  // included, while the parents are named without one, outermost first.
  ASSERT_EQ(RunBuild(scratch.path() + "/fixture.csv", dir + "/", o, e), kExitOk) << e.str();
  EXPECT_EQ(o.str(), "zvldata: created " + scratch.path() + "/bbs\nzvldata: created " +
                         scratch.path() + "/bbs/door\nzvldata: created " + dir +
                         "/\nzvldata: 5 BBSes written to " + dir + "/\n");
  EXPECT_EQ(ReadDir(dir).size(), 13u);

  // A file where a folder should be: named, and nothing made under it.
  std::ostringstream o2, e2;
  // fixture.csv is a plain file, so no folder can be made under it. The error names the part of
  // the path that stands in the way, then DIR as the place left unchanged.
  EXPECT_EQ(
      RunBuild(scratch.path() + "/fixture.csv", scratch.path() + "/fixture.csv/x/data", o2, e2),
      kExitRefused);
  EXPECT_EQ(e2.str(), "zvldata: " + scratch.path() + "/fixture.csv: not a directory; nothing " +
                          "changed in " + scratch.path() + "/fixture.csv/x/data\n");
}

}  // namespace
}  // namespace zvldata
