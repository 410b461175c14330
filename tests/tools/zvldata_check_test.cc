/*
 * Exercises the data folder checker end to end: a test builds a folder from CSV, overwrites chosen
 * bytes or files, then runs the checker over the result. CheckDirectory gives structured findings,
 * while RunCheck gives the printed text and an exit status. The damage relies on the fixed layout:
 * STATE.DAT holds 126-byte records and HUB.DAT 103-byte ones, and the .SDX and .HDX files index
 * them with record numbers, counted from 1, right-aligned in 4 characters. Findings come as
 * errors, which make RunCheck return kExitRefused, or as warnings, which alone leave it at
 * kExitOk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "tests/tools/zvldata_fixture.h"
#include "zvldata/format/check.h"

namespace zvldata {
namespace {

using testing::BuildFrom;
using testing::kFixtureCsv;
using zvl::testing::TempDir;

// The fixture built into a fresh folder, ready to be damaged.
struct DataDir {
  // Must stay declared above dir: members initialise in declaration order, and dir's initialiser
  // calls scratch.path().
  TempDir scratch;
  std::string dir = scratch.path() + "/data";
  // A constructor cannot use ASSERT_EQ, which returns from the function, so a failed build is
  // recorded and the test runs on.
  DataDir() { EXPECT_EQ(BuildFrom(scratch, kFixtureCsv, dir), 0); }
  // Replaces the whole file, so a case that wants to append passes Read(name) plus the extra
  // bytes. The temporary stream closes at the end of the statement, so the bytes are on disk
  // before a check reads them.
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    return zvl::testing::ReadFileBytes(dir + "/" + name);
  }
};

TEST(ZvldataCheck, SoundDirectoryExitsZero) {
  const DataDir d;
  const std::string& dir = d.dir;
  std::ostringstream out;
  EXPECT_EQ(RunCheck(dir, out, out), kExitOk);
  // Both streams go to the same buffer and the text is compared whole, so a single stray warning
  // would fail this.
  EXPECT_EQ(out.str(), dir + ": sound; 5 State records, 5 Hub records\n");
}

TEST(ZvldataCheck, TiesInAnotherOrderAreStillSound) {
  const DataDir d;
  d.Write("BBSNAME.SDX", "   2   3   4   1   5");  // the two Copper Lanterns swapped
  EXPECT_TRUE(CheckDirectory(Folder(d.dir)).findings.empty());
}

// Directories sorted before the CP437 letters folded, a to z only, stay
// in order; an order that neither way gives is still reported, also when
// each step of it is in one order or the other.
TEST(ZvldataCheck, EitherWayOfFoldingLetterCaseIsInOrder) {
  TempDir scratch;
  const std::string dir = scratch.path() + "/data";
  // The last city is split into two literals because a hex escape takes as many hex digits as
  // follow: the "c" of "cole" would otherwise be read as part of \xA9.
  ASSERT_EQ(BuildFrom(scratch,
                      "state,city,hub_id,node_id,bbs_name,phone,baud,sysop\n"
                      // \u00e9t\u00e9: byte 82, folded 90; \u00c4land: byte 8E
                      "TX,\xC3\xA9t\xC3\xA9,1,1/1,A,1,300,A\n"
                      "TX,\xC3\x84land,1,1/2,A,1,300,A\n"
                      "TX,Alpha,1,1/3,A,1,300,A\n"
                      "TX,\xC3\xA9"
                      "cole,1,1/4,A,1,300,A\n",
                      dir),
            0);
  // Build sorts by the folded bytes: Alpha (41), record 2 (8E), then the two names starting with
  // 90, where C of record 4 comes before T of record 1.
  EXPECT_EQ(zvl::testing::ReadFileBytes(dir + "/CITY.SDX"), "   3   2   4   1");
  // Counts findings against CITY.SDX, not misplaced entries. Each call overwrites the whole index,
  // so the orders tried do not affect one another.
  const auto cityFindings = [&](const std::string& order) {
    std::ofstream(dir + "/CITY.SDX", std::ios::binary) << order;
    int n = 0;
    for (const auto& f : CheckDirectory(Folder(dir)).findings) n += f.file == "CITY.SDX";
    return n;
  };
  EXPECT_EQ(cityFindings("   3   4   1   2"), 0);  // a to z only
  // Record 2 (8E) before record 3 (41) is wrong under either folding. Folded, record 1 (90) before
  // record 2 is wrong as well, yet the file still gets one finding.
  EXPECT_EQ(cityFindings("   1   2   3   4"), 1);
  // \u00e9t\u00e9 before \u00c4land only a to z, \u00c4land before \u00e9cole only folded.
  EXPECT_EQ(cityFindings("   3   1   2   4"), 1);
}

TEST(ZvldataCheck, ReportsEachProblem) {
  const struct {
    const char* what;
    // Runs on a folder built for that case alone. Damage in a Warning case must not cause an Error
    // anywhere in the folder, since the exit status is asserted too; extra warnings do no harm.
    std::function<void(DataDir&)> damage;
    Severity severity;
    const char* file;
    // The full text without severity or file name, so the figures must follow the fixture's five
    // records: 633 is 5 * 126 + 3, 748 is 5 * 126 + 118, and 22 is 5 * 4 + 2. Changing the fixture
    // means working them out again.
    const char* message;
  } cases[] = {
      {"partial record", [](DataDir& f) { f.Write("STATE.DAT", f.Read("STATE.DAT") + "xyz"); },
       Severity::Error, "STATE.DAT",
       "633 bytes is not a whole number of 126-byte records: the door reads 5 records and skips "
       "the 3 bytes over"},
      // More than half a record: the door reads it, the rest blank.
      {"long partial record",
       [](DataDir& f) { f.Write("STATE.DAT", f.Read("STATE.DAT") + std::string(118, 'x')); },
       Severity::Error, "STATE.DAT",
       "748 bytes is not a whole number of 126-byte records: the door reads 6 records, the last "
       "only 118 bytes long"},
      {"too many records", [](DataDir& f) { f.Write("HUB.DAT", std::string(5001 * 103, ' ')); },
       Severity::Error, "HUB.DAT", "5001 records; a list holds at most 5000"},
      {"missing record file", [](DataDir& f) { std::filesystem::remove(f.dir + "/HUB.DAT"); },
       Severity::Error, "HUB.DAT", "missing; the Hub list will show no data"},
      {"missing index", [](DataDir& f) { std::filesystem::remove(f.dir + "/CITY.SDX"); },
       Severity::Error, "CITY.SDX", "missing; listing all records by City will fail"},
      {"partial entry", [](DataDir& f) { f.Write("CITY.SDX", f.Read("CITY.SDX") + "  "); },
       Severity::Error, "CITY.SDX",
       "22 bytes is not a whole number of 4-byte entries: the door reads 5 entries and skips the "
       "2 bytes over"},
      {"entry 0", [](DataDir& f) { f.Write("CITY.SDX", "   1   5   2   3    "); }, Severity::Error,
       "CITY.SDX", "1 entry reads as 0, which names no record: entry 5"},
      {"past the end", [](DataDir& f) { f.Write("HUB.HDX", "   3   5   1   2   9"); },
       Severity::Error, "HUB.HDX",
       "1 entry names a record past the end of HUB.DAT (5 records): entry 5"},
      {"out of order", [](DataDir& f) { f.Write("BAUD.HDX", "   5   3   2   1   4"); },
       Severity::Warning, "BAUD.HDX",
       "not in Baud Rate order (1 place): entry 4 (record 1, \"9600\") comes after entry 3 "
       "(record 2, \"19200\")"},
      {"record left out", [](DataDir& f) { f.Write("PHONE.SDX", "   4   1   5   2"); },
       Severity::Warning, "PHONE.SDX", "does not name 1 record of STATE.DAT: record 3"},
      {"record twice", [](DataDir& f) { f.Write("NODEID.SDX", "   5   3   2   1   1"); },
       Severity::Warning, "NODEID.SDX", "names 1 record more than once: record 1"},
      {"odd entry", [](DataDir& f) { f.Write("BBSNAME.HDX", "   2   3   1   4  5x"); },
       Severity::Warning, "BBSNAME.HDX", "1 entry is not a plain right-aligned number: entry 5"},
      // Bytes an older build stored for the pictures of controls, or a hand edit.
      {"control bytes in records",
       [](DataDir& f) {
         std::string state = f.Read("STATE.DAT");
         // The sysop field starts at byte 80 of a record, so this overwrites the blank after
         // "Ann". Overwriting in place keeps the file size a whole number of records.
         state[80 + 3] = '\x0B';            // record 1's sysop: "Ann" + VT
         // Record 4 starts at 3 * 126 = 378 and its BBS name 36 bytes in, so this is byte 416.
         state[3 * 126 + 36 + 2] = '\x1B';  // record 4's BBS name
         state[3 * 126 + 80 + 1] = '\x01';  // and its sysop: one record still
         f.Write("STATE.DAT", state);
       },
       Severity::Warning, "STATE.DAT",
       "2 records hold a control byte, which the door shows as '?': record 1, 4; the first, in "
       "the Sysop Name \"Ann?Orvley\", is VT (byte 0B)"},
      {"DEL in a hub record",
       [](DataDir& f) {
         std::string hub = f.Read("HUB.DAT");
         // Record 2 starts at 103 and its baud 60 bytes in; the byte replaced is the leading 1 of
         // "19200", hence "?9200" in the message.
         hub[103 + 60] = '\x7F';  // record 2's baud
         f.Write("HUB.DAT", hub);
       },
       Severity::Warning, "HUB.DAT",
       "1 record holds a control byte, which the door shows as '?': record 2; the first, in the "
       "Baud Rate \"?9200\", is DEL (byte 7F)"},
      {"empty list",
       [](DataDir& f) {
         // The six State indexes must be emptied along with the records: their old entries would
         // name records past the end of an empty STATE.DAT, which is an Error, and the case
         // expects kExitOk.
         f.Write("STATE.DAT", "");
         for (const char* n :
              {"STATE.SDX", "CITY.SDX", "HUB.SDX", "NODEID.SDX", "BBSNAME.SDX", "PHONE.SDX"}) {
           f.Write(n, "");
         }
       },
       Severity::Warning, "STATE.DAT", "holds no records"},
  };
  for (const auto& c : cases) {
    DataDir f;
    c.damage(f);
    const CheckResult result = CheckDirectory(Folder(f.dir));
    bool found = false;
    for (const Finding& finding : result.findings) {
      // One finding has to match on all three fields; other findings that the same damage causes
      // are let through.
      if (finding.file == c.file && finding.message == c.message &&
          finding.severity == c.severity) {
        found = true;
      }
    }
    std::ostringstream out;
    const int status = RunCheck(f.dir, out, out);
    EXPECT_TRUE(found) << c.what << "\n" << out.str();
    EXPECT_EQ(status, c.severity == Severity::Error ? kExitRefused : kExitOk) << c.what;
    // The closing newline makes the printed message end where the expected one does, so text added
    // after it would fail.
    const std::string line = std::string(c.severity == Severity::Error ? "error: " : "warning: ") +
                             c.file + ": " + c.message + "\n";
    EXPECT_NE(out.str().find(line), std::string::npos) << c.what << "\n" << out.str();
  }
}

// The door reads a tail of more than half a record as a record, blank
// where bytes are missing, and skips a shorter one: an entry naming that
// record is past the end only in the second case.
TEST(ZvldataCheck, PartialRecordsCountAsTheDoorCountsThem) {
  // Half a record is 63 bytes, so 64 and 63 sit on either side of the limit.
  const struct {
    size_t tail;
    bool pastTheEnd;
  } cases[] = {{118, false}, {64, false}, {63, true}, {3, true}};
  for (const auto& c : cases) {
    const DataDir d;
    d.Write("STATE.DAT", d.Read("STATE.DAT") + std::string(c.tail, 'x'));
    // A sixth entry for record 6, which exists only when the tail is counted as a record.
    d.Write("CITY.SDX", d.Read("CITY.SDX") + "   6");
    std::ostringstream out;
    // Refused in all four cases, because the uneven size of STATE.DAT is an error whether or not
    // the entry is.
    EXPECT_EQ(RunCheck(d.dir, out, out), kExitRefused);
    const std::string past = "error: CITY.SDX: 1 entry names a record past the end of STATE.DAT";
    // Comparing with the flag checks both ways: the message must be present for short tails and
    // absent for long ones.
    EXPECT_EQ(out.str().find(past) != std::string::npos, c.pastTheEnd) << c.tail << "\n"
                                                                       << out.str();
    const std::string reads =
        c.pastTheEnd ? "the door reads 5 records" : "the door reads 6 records";
    EXPECT_NE(out.str().find(reads), std::string::npos) << c.tail << "\n" << out.str();
  }
}

TEST(ZvldataCheck, ManyBadEntriesAreSummedUp) {
  const DataDir d;
  const std::string& dir = d.dir;
  // Twenty blanks make five whole entries, each reading as 0, so the size itself is not at fault.
  d.Write("STATE.SDX", std::string(20, ' '));
  std::ostringstream out;
  EXPECT_EQ(RunCheck(dir, out, out), kExitRefused);
  EXPECT_NE(out.str().find("error: STATE.SDX: 5 entries read as 0, which names no record: "
                           "entry 1, 2, 3, 4, 5\n"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("warning: STATE.SDX: does not name 5 records of STATE.DAT"),
            std::string::npos);
  // Totals count findings, not entries: five zero entries are one error, and the five records they
  // leave unnamed are one warning.
  EXPECT_NE(out.str().find(dir + ": 1 error, 1 warning\n"), std::string::npos) << out.str();
}

TEST(ZvldataCheck, APathThatIsNoFolderIsOneError) {
  TempDir scratch;
  scratch.Write("nodes.csv", kFixtureCsv);
  const struct {
    std::string path;
    std::string why;
  } cases[] = {
      {scratch.path() + "/nodes.csv", "not a directory"},
      {scratch.path() + "/nowhere", "No such file or directory"},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    EXPECT_EQ(RunCheck(c.path, out, out), kExitRefused);
    // Whole output again: a path that cannot be read as a folder must not also bring a "missing"
    // line for each expected file.
    EXPECT_EQ(out.str(), "error: " + c.path + ": " + c.why +
                             "; check reads the door's data folder\n" + c.path +
                             ": 1 error, 0 warnings\n");
  }
}

TEST(ZvldataCheck, NodeIdGivenTwiceIsAWarningInEachList) {
  const DataDir d;
  // Record 5's node ID "150" also on record 3 in both files.
  std::string state = d.Read("STATE.DAT"), hub = d.Read("HUB.DAT");
  // The node ID is 8 bytes at offset 28, so bytes 532 to 539 of record 5 go over 280 to 287 of
  // record 3. Equal lengths keep later records in place.
  state.replace(2 * 126 + 28, 8, state.substr(4 * 126 + 28, 8));
  // In a Hub record the node ID starts at byte 8 instead: 420 is copied over 214.
  hub.replace(2 * 103 + 8, 8, hub.substr(4 * 103 + 8, 8));
  d.Write("STATE.DAT", state);
  d.Write("HUB.DAT", hub);
  std::ostringstream out;
  EXPECT_EQ(RunCheck(d.dir, out, out), kExitOk);
  for (const char* file : {"STATE.DAT", "HUB.DAT"}) {
    EXPECT_NE(out.str().find(std::string("warning: ") + file +
                             ": 1 node ID is given to more than one record: node ID \"150\" in "
                             "record 3, 5\n"),
              std::string::npos)
        << out.str();
  }
}

// Records with no node ID share nothing, and an ID on three records is one
// ID named once, with all three numbers.
TEST(ZvldataCheck, BlankNodeIdsAreNotSharedAndAnIdOnThreeRecordsIsOne) {
  zvl::testing::TempDir scratch;
  const std::string dir = scratch.path() + "/data";
  // Records 1 and 3 leave node_id empty, while 2, 4 and 5 share 300/7. Build accepts the repeat,
  // so no bytes need editing here.
  ASSERT_EQ(BuildFrom(scratch,
                      "sysop,baud,phone,bbs_name,node_id,hub_id,city,state\n"
                      "Ann,9600,555-0100,One,,100,Turkey,TX\n"
                      "Bob,9600,555-0101,Two,300/7,300,Turkey,TX\n"
                      "Cy,9600,555-0102,Three,,100,Turkey,TX\n"
                      "Di,9600,555-0103,Four,300/7,300,Turkey,TX\n"
                      "Ed,9600,555-0104,Five,300/7,300,Turkey,TX\n",
                      dir),
            0);
  std::ostringstream out;
  EXPECT_EQ(RunCheck(dir, out, out), kExitOk);
  for (const char* file : {"STATE.DAT", "HUB.DAT"}) {
    EXPECT_NE(out.str().find(std::string("warning: ") + file +
                             ": 1 node ID is given to more than one record: node ID \"300/7\" in "
                             "record 2, 4, 5\n"),
              std::string::npos)
        << out.str();
  }
  // One warning for each list and no more, which shows that the two blank IDs were not reported as
  // a pair.
  EXPECT_NE(out.str().find(": 0 errors, 2 warnings"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace zvldata
