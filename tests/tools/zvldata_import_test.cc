// zvldata import: each rule of reading a nodelist, checked through the
// records the door reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "data/records.h"
#include "tests/tools/nodelist_fixture.h"
#include "tests/tools/update_fixture.h"
#include "tests/tools/zvldata_fixture.h"
#include "zvldata/app/app.h"
#include "zvldata/format/check.h"
#include "zvldata/format/dump.h"
#include "zvldata/nodelist/archive.h"
#include "zvldata/nodelist/nodelist.h"
#include "zvldata/steps/exit_status.h"

namespace zvldata {
namespace {

using testing::FirstLine;
using testing::ListForm;
using testing::MakeNodelist;
using testing::Outcome;
using testing::ReadDir;
using testing::Zvldata;
using zvl::testing::TempDir;

// A string of blanks only becomes empty: find_last_not_of gives npos, npos + 1 wraps to 0, and
// erase(0) drops the whole string. A blank inside a value stays, since only what follows the last
// other character is cut.
std::string Trim(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// Each record as "state|city|hub|node|name|phone|baud|sysop", trailing
// blanks cut; the common fields must agree between the two files.
std::vector<std::string> RecordsOf(const std::string& dir) {
  // Not const, because operator[] adds an empty string for a file that is absent. A missing
  // STATE.DAT or HUB.DAT thus reads as no records and shows up in the count comparison below
  // instead of throwing.
  auto files = ReadDir(dir);
  const std::string& state = files["STATE.DAT"];
  const std::string& hub = files["HUB.DAT"];
  // The two files have records of different sizes, 126 and 103 bytes, so the record counts are
  // compared, not the sizes. EXPECT is used because gtest's ASSERT macros return without a value
  // and cannot stand in a function that returns one.
  EXPECT_EQ(state.size() / 126, hub.size() / 103);
  std::vector<std::string> rows;
  // Bounded by both files: if the counts differ, the test has already failed above, and the loop
  // ends with the shorter file. Bounded by one alone, k could run past the other's end, where
  // substr throws.
  for (size_t k = 0; k * 126 < state.size() && k * 103 < hub.size(); ++k) {
    const zvl::StateRecord s = zvl::DecodeStateRecord(std::string_view(state).substr(k * 126, 126));
    const zvl::HubRecord h = zvl::DecodeHubRecord(std::string_view(hub).substr(k * 103, 103));
    // The shared fields are joined untrimmed, so a difference in padding between the two files
    // fails as well as one in the text. State and city stay out of this comparison, and so does
    // the baud rate.
    EXPECT_EQ(s.hubId + s.nodeId + s.bbsName + s.phoneNumber + s.sysopName,
              h.hubId + h.nodeId + h.bbsName + h.phoneNumber + h.sysopName);
    // The baud rate comes from the HUB.DAT record and the rest from the STATE.DAT record, so one
    // row covers both files. Tests that split a row rely on this order: part 2 is the hub ID and
    // part 3 the node ID.
    rows.push_back(Trim(s.state) + "|" + Trim(s.city) + "|" + Trim(s.hubId) + "|" + Trim(s.nodeId) +
                   "|" + Trim(s.bbsName) + "|" + Trim(s.phoneNumber) + "|" + Trim(h.baudRate) +
                   "|" + Trim(s.sysopName));
  }
  return rows;
}

// The imports of one nodelist: its records, and what it printed.
struct Imported {
  Outcome run;
  // In the order the data files hold them; empty when the import failed, so a test looks at
  // run.status before it indexes.
  std::vector<std::string> records;
};

// Runs a real import of `list` into a fresh directory and reads the result back. The scratch
// folder goes away on return, so what a test needs is copied into the result first. The file is
// called NODELIST.122 whatever it holds, archives included, and the warnings tests look for begin
// with that name.
Imported Import(const std::string& list, const std::vector<std::string>& options = {}) {
  TempDir scratch;
  scratch.Write("NODELIST.122", list);
  const std::string path = scratch.path() + "/NODELIST.122";
  const std::string dir = scratch.path() + "/data";
  std::vector<std::string> args = {"import"};
  args.insert(args.end(), options.begin(), options.end());
  Imported result;
  // The paths go onto a copy, because `args` is used again below for the --csv run, which takes
  // the list but no DIR.
  result.run = Zvldata([&] {
    auto a = args;
    a.push_back(path);
    a.push_back(dir);
    return a;
  }());
  // A refused import leaves nothing to read back, and some tests expect the refusal, so the status
  // is handed to the caller and is no failure here.
  if (result.run.status != 0) return result;
  result.records = RecordsOf(dir);
  // What import writes is sound, and dump gives back import --csv.
  EXPECT_TRUE(CheckDirectory(Folder(dir)).Sound());
  auto csvArgs = args;
  // begin() + 1 puts --csv right after the command word and before the caller's options, so the
  // second run makes the same selection and conversions as the first. Its standard output is then
  // compared byte for byte with the dump of the directory.
  csvArgs.insert(csvArgs.begin() + 1, "--csv");
  csvArgs.push_back(path);
  const Outcome csv = Zvldata(csvArgs);
  EXPECT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(DumpDirectory(Folder(dir), DumpWhat::Nodes).csv, csv.out);
  return result;
}

// Order matters in these 17 entries: an entry belongs to the net and hub opened by the nearest
// coordinator line above it. Node 7 stands before the first Hub line of net 102, so its hub is
// 102/0; node 101 follows Hub 100, so its hub is 102/100. Node 1 occurs in nets 103 and 201 and
// gives two different IDs. Adding or moving a line changes the expected IDs and the counts in the
// summary check.
const std::vector<std::string> kNetwork = {
    "Zone,1,Zone_One,North_America,Ann_Orvley,-Unpublished-,33600,CM",
    ",120,Zone_Node,Cedarbrook_MN,Bert_Kel,1-612-555-0100,9600",
    "Region,10,Pacific,Pacific_Coast,Cora_Dra,1-206-555-0101,9600",
    ",5,Region_Node,Oakhaven_OR,Dale_Eth,1-503-555-0102,9600",
    "Host,102,Seattle_Net,Seattle_WA,Edna_Fal,1-206-555-0103,9600",
    ",7,Before_Hub,Tacoma_WA,Floyd_Gor,1-253-555-0104,9600",
    "Hub,100,First_Hub,Tacoma_WA,Gwen_Hal,1-253-555-0105,9600",
    ",101,Under_First,Olympia_WA,Hank_Ist,1-360-555-0106,9600",
    "Hub,200,Second_Hub,Spokane_WA,Iris_Jor,1-509-555-0107,9600",
    "Pvt,201,Private,Spokane_WA,Jules_Kel,-Unpublished-,2400",
    "Hold,202,Held,Spokane_WA,Kit_Lom,1-509-555-0108,2400",
    "Down,203,Gone,Spokane_WA,Lena_Mar,1-509-555-0109,2400",
    "Host,103,Portland_Net,Portland_OR,Milo_Nor,1-503-555-0110,9600",
    ",1,Portland_Node,Portland_OR,Nell_Orv,1-503-555-0111,9600",
    "Zone,2,Zone_Two,Europe,Otis_Pel,46-8-5550100,9600",
    "Host,201,Stockholm_Net,Stockholm,Pearl_Quen,46-8-5550101,9600",
    ",1,Stockholm_Node,Uppsala,Quinn_Ros,46-18-5550102,9600",
};

TEST(ZvldataImport, NumberingSelectionAndDown) {
  const std::string list = MakeNodelist(kNetwork);
  const struct {
    const char* what;
    std::vector<std::string> options;
    // The row order turned round: "102/7<102/0" is node 102/7 under hub 102/0. The sequence is
    // compared too, so import must keep the order of the list.
    std::vector<std::string> nodeAndHub;  // "node<hub"
  } cases[] = {
      {"every entry but Down; a coordinator is its own hub",
       {},
       {"1/0<1/0", "1/120<1/0", "10/0<10/0", "10/5<10/0", "102/0<102/0", "102/7<102/0",
        "102/100<102/100", "102/101<102/100", "102/200<102/200", "102/201<102/200",
        "102/202<102/200", "103/0<103/0", "103/1<103/0", "2/0<2/0", "201/0<201/0", "201/1<201/0"}},
      {"--include-down keeps the Down entry under its hub",
       {"--include-down", "--zone", "1", "--net", "102"},
       {"102/0<102/0", "102/7<102/0", "102/100<102/100", "102/101<102/100", "102/200<102/200",
        "102/201<102/200", "102/202<102/200", "102/203<102/200"}},
      {"--zone keeps a zone, its own line too",
       {"--zone", "2"},
       {"2/0<2/0", "201/0<201/0", "201/1<201/0"}},
      {"--net: a Host's line is in its net, a Region's in none",
       {"--net", "10", "--net", "103"},
       {"10/5<10/0", "103/0<103/0", "103/1<103/0"}},
      {"--zone and --net together: net 201 of zone 2 only",
       {"--zone", "2", "--net", "201", "--net", "102"},
       {"201/0<201/0", "201/1<201/0"}},
  };
  for (const auto& c : cases) {
    const Imported got = Import(list, c.options);
    ASSERT_EQ(got.run.status, 0) << c.what << "\n" << got.run.err;
    std::vector<std::string> ids;
    // Only parts 2 and 3 are used. That getline yields no part for an empty last field does not
    // matter here.
    for (const std::string& r : got.records) {
      std::vector<std::string> f;
      std::stringstream in(r);
      for (std::string part; std::getline(in, part, '|');) f.push_back(part);
      ids.push_back(f[3] + "<" + f[2]);
    }
    EXPECT_EQ(ids, c.nodeAndHub) << c.what;
  }
  // The summary counts what was left out.
  const Imported all = Import(list, {"--net", "102"});
  EXPECT_NE(all.run.out.find("7 records written"), std::string::npos) << all.run.out;
  EXPECT_NE(all.run.out.find("1 down, 9 outside the selection"), std::string::npos) << all.run.out;
}

// One entry in net 102 under a Host line; the record it gives.
std::string OneRecord(const std::string& entry, Outcome* run = nullptr) {
  const Imported got = Import(
      MakeNodelist({"Zone,1,Z,Z,Z,-Unpublished-,300", "Host,102,H,H,H,-Unpublished-,300", entry}));
  if (run != nullptr) *run = got.run;
  EXPECT_EQ(got.run.status, 0) << got.run.err;
  // Zone, Host and the entry give three records. With another count the empty string comes back,
  // which differs from the row a caller expects, so the test fails without an index out of range.
  return got.records.size() == 3 ? got.records[2] : "";
}

// A selection of exactly 5000 systems fills the directory; one more is
// refused, with the way out.
TEST(ZvldataImport, FiveThousandRecordsAreTheMost) {
  // The Zone line is a record itself, so 4999 nodes make exactly 5000 records and 5000 nodes make
  // 5001. The longest node ID, 9/5000, has 6 characters and stays within the limit of 8, so no
  // entry is left out for its address and the count is exact.
  for (const int nodes : {4999, 5000}) {
    SCOPED_TRACE(nodes);
    std::vector<std::string> lines = {"Zone,9,Zone_Nine,Earth,Ann,-Unpublished-,300"};
    for (int i = 1; i <= nodes; ++i) {
      lines.push_back("," + std::to_string(i) + ",Board,Town,Sy,-Unpublished-,300");
    }
    TempDir scratch;
    scratch.Write("NODELIST.122", MakeNodelist(lines));
    const std::string list = scratch.path() + "/NODELIST.122", dir = scratch.path() + "/data";
    const Outcome imported = Zvldata({"import", list, dir});
    if (nodes < 5000) {
      ASSERT_EQ(imported.status, 0) << imported.err;
      EXPECT_EQ(RecordsOf(dir).size(), 5000u);
    } else {
      EXPECT_EQ(imported.status, 1);
      EXPECT_NE(imported.err.find("zvldata: " + list +
                                  ": the selection gives 5001 records; a list holds at most 5000: "
                                  "choose part of the network with --zone or --net\n"),
                std::string::npos)
          << imported.err;
      // The directory did not exist before the run, and a refusal must not leave an empty or
      // half-written one behind.
      EXPECT_FALSE(std::filesystem::exists(dir));
    }
  }
}

// Each row is one entry and the whole record it gives, so a rule that disturbs a neighbouring
// field fails too. The cuts show the widths: 15 characters for the city, 30 for the name, 14 for
// the phone, 10 for the baud rate and 29 for the sysop. A phone is never cut: 358-9-76152047 has
// 14 characters and is kept, while 358-50-76152047 has 15 and is replaced by a text, since a
// shortened number would dial someone else.
TEST(ZvldataImport, FieldRules) {
  const struct {
    const char* what;
    std::string entry;
    std::string record;
  } cases[] = {
      {"US state: the rest is the city",
       ",1,Copper_Den,Los_Angeles_CA,Kurt_Weiske,1-626-555-0147,9600,CM",
       "CA|Los Angeles|102/0|102/1|Copper Den|(626) 555-0147|9600|Kurt Weiske"},
      {"province code in lower case", ",2,B,Toronto_on,S,-Unpublished-,2400",
       "ON|Toronto|102/0|102/2|B|-Unpublished-|2400|S"},
      {"DC counts", ",3,B,Washington_DC,S,-Unpublished-,2400",
       "DC|Washington|102/0|102/3|B|-Unpublished-|2400|S"},
      {"one part: a country, its own city", ",4,B,Sweden,S,46-8-53043088,2400",
       "SWE|Sweden|102/0|102/4|B|46-8-53043088|2400|S"},
      {"a state before the country", ",5,B,Central_NC_USA,S,1-919-555-0100,2400",
       "NC|Central|102/0|102/5|B|(919) 555-0100|2400|S"},
      {"a lone code is no location", ",6,B,CA,S,1-919-555-0101,2400",
       "ZZ|CA|102/0|102/6|B|(919) 555-0101|2400|S"},
      {"long texts are cut to their widths",
       ",7,South_Santa_Clara_County_(S2C2)_BBS,Willowcrestgates_Heights_MI,"
       "Quinn_Mar_Abelwickardellgarditon_Jr,1-313-555-0102,115200000000,CM",
       "MI|Willowcrestgate|102/0|102/7|South Santa Clara County (S2C2|(313) 555-0102|1152000000|"
       "Quinn Mar Abelwickardellgardi"},
      {"empty sysop and baud: runs of z", ",8,B,Oslo,,46-8-1,",
       "ZZ|Oslo|102/0|102/8|B|46-8-1|zzzzzzzzzz|zzzzzzzzzzzzzzzzzzzzzzzzzzzzz"},
      {"a cut that ends in a blank drops it", ",9,B,Port_Ismere_Town_NS,S,-Unpublished-,300",
       "NS|Port Ismere Tow|102/0|102/9|B|-Unpublished-|300|S"},
      {"Internet only", ",10,B,Oslo,S,000-71-83-99-146,300",
       "ZZ|Oslo|102/0|102/10|B|-Internet-|300|S"},
      {"a bare 000", ",11,B,Oslo,S,000,300", "ZZ|Oslo|102/0|102/11|B|-Internet-|300|S"},
      {"too long to dial as cut", ",12,B,Helsinki,S,358-50-76152047,300",
       "ZZ|Helsinki|102/0|102/12|B|-Long number-|300|S"},
      {"other forms as written", ",13,B,Oslo,S,1-800-55501,300",
       "ZZ|Oslo|102/0|102/13|B|1-800-55501|300|S"},
      {"a 14-character foreign number fits", ",14,B,Oslo,S,358-9-76152047,300",
       "ZZ|Oslo|102/0|102/14|B|358-9-76152047|300|S"},
      {"keyword case and trailing blanks", "pVt,15,B,Oslo,S,-Unpublished-,300   ",
       "ZZ|Oslo|102/0|102/15|B|-Unpublished-|300|S"},
  };
  for (const auto& c : cases) EXPECT_EQ(OneRecord(c.entry), c.record) << c.what;

  Outcome run;
  // The long entry again, now with a phone of 15 characters. Name, city, sysop and baud rate are
  // the 4 fields cut; the phone is counted apart because it is replaced as a whole.
  OneRecord(
      ",7,South_Santa_Clara_County_(S2C2)_BBS,Willowcrestgates_Heights_MI,"
      "Quinn_Mar_Abelwickardellgarditon_Jr,358-50-76152047,115200000000",
      &run);
  EXPECT_NE(run.out.find("4 fields cut; 1 phone replaced"), std::string::npos) << run.out;
}

// Each rule of the state, on the locations real lists carry.
TEST(ZvldataImport, StateFromTheLocationsLastParts) {
  const struct {
    long zone;
    // Passed to import as they stand. --na-zone replaces the default zone 1 instead of adding to
    // it, so a list that needs both names both.
    std::vector<std::string> options;
    std::string location;
    std::string stateAndCity;
  } cases[] = {
      {1, {}, "Yorktown_Heights_NY_US", "NY|Yorktown Height"},  // cut to 15
      {1, {}, "Central_NC_USA", "NC|Central"},
      {1, {}, "Toronto_ON_CA", "ON|Toronto"},
      {1, {}, "Halifax_ns_Can", "NS|Halifax"},
      {1, {}, "Moncton_NB_Canada", "NB|Moncton"},
      {1, {}, "Dayton_OH_United_States", "OH|Dayton"},
      {1, {}, "Los_Angeles_CA", "CA|Los Angeles"},  // CA alone is California
      {1, {}, "St._John's_NL", "NL|St. John's"},
      {2, {}, "Amsterdam_NL", "NLD|Amsterdam"},  // the Netherlands
      {2, {}, "Berlin_DE", "DEU|Berlin"},
      {2, {}, "Perth_WA", "WA|Perth"},  // no country is WA
      // The country named after the state: so in any zone.
      {2, {}, "Wilmington_DE_USA", "DE|Wilmington"},
      {21, {}, "Gander_NL", "NLD|Gander"},
      {21, {"--na-zone", "21"}, "Gander_NL", "NL|Gander"},
      {1, {"--na-zone", "21"}, "Gander_NL", "NLD|Gander"},  // names the zones instead of 1
      {1, {"--na-zone", "21", "--na-zone", "1"}, "Gander_NL", "NL|Gander"},
      // A province before US: a US city the state of which is not known.
      {1, {}, "Toronto_ON_US", "USA|Toronto ON"},
      {1, {}, "Nowhere_USA", "USA|Nowhere"},
      {1, {}, "NY_US", "USA|NY"},
      // Countries as fsxNet and tqwNet write them: alpha-3 and alpha-2
      // codes, names, and the usual mistakes.
      {21, {}, "Dunedin_NZL", "NZL|Dunedin"},
      {21, {}, "Perrysburg_USA", "USA|Perrysburg"},
      {21, {}, "Woodstock_GA_USA", "GA|Woodstock"},
      {21, {}, "Grand_Island_NY", "NY|Grand Island"},
      {21, {}, "Duesseldorf_GER", "DEU|Duesseldorf"},
      {21, {}, "Cairns_Australia", "AUS|Cairns"},
      {21, {}, "Vancouver_Canada_CAN", "CAN|Vancouver"},  // the country named twice
      {21, {}, "Oshawa_ON_CA_CAN", "ON|Oshawa"},
      {21, {}, "Netherlands_NLD", "NLD|Netherlands"},
      {21, {}, "AnyTown_AnyCountry", "ZZ|AnyTown AnyCoun"},
      {1337, {}, "Ramsgate_UK", "GBR|Ramsgate"},
      {1337, {}, "South_Wales_UK", "GBR|South Wales"},
      {1337, {}, "Wellington_NZ", "NZL|Wellington"},
      {1337, {}, "S/C_Tenerife_Spain", "ESP|S/C Tenerife"},
      {1337, {}, "Toronto_Ontario_Canada", "ON|Toronto"},  // a province by its name
      {1337, {}, "Montreal_Quebec_CA", "QC|Montreal"},
      {1337, {}, "Perrysburg_Ohio", "OH|Perrysburg"},
      {1337, {}, "Ontario_Canada", "CAN|Ontario"},
      {1337, {}, "New_Zealand", "NZL|New Zealand"},  // a country alone is its own city
      {1337, {}, "Dayton_OH_U.S.A.", "OH|Dayton"},
      {1337, {}, "Paris_FR", "FRA|Paris"},
      // Outside North America a code that is a state's and a country's is
      // the country's (tqwNet writes San_Francisco_CA): --na-zone says otherwise.
      {1337, {}, "Montreal_CA", "CAN|Montreal"},
      {1337, {"--na-zone", "1337"}, "San_Francisco_CA", "CA|San Francisco"},
      // Codes count in capitals only: a town's own last word is no country.
      {2, {}, "Big_Sur", "ZZ|Big Sur"},
      {2, {}, "Berlin_de", "ZZ|Berlin de"},
  };
  for (const auto& c : cases) {
    const std::string z = std::to_string(c.zone);
    // The Zone line sets the zone under test and is itself the first record; the entry with the
    // location is the second, at index 1.
    const Imported got = Import(MakeNodelist({"Zone," + z + ",Z,Z,Z,-Unpublished-,300",
                                              ",1,B," + c.location + ",S,-Unpublished-,300"}),
                                c.options);
    ASSERT_EQ(got.run.status, 0) << c.location << "\n" << got.run.err;
    ASSERT_EQ(got.records.size(), 2u);
    const std::string& r = got.records[1];
    // The inner find gives the first bar and the outer one the second, so this is the row up to
    // the end of the city. From "NY|Yorktown Height|1/0|..." it takes "NY|Yorktown Height".
    EXPECT_EQ(r.substr(0, r.find('|', r.find('|') + 1)), c.stateAndCity)
        << c.location << " in zone " << z;
  }
}

// A name read as UTF-8, CP437 or Latin-1, stored as the CP437 the door shows.
TEST(ZvldataImport, LettersStoredAsCp437) {
  const struct {
    const char* what;
    std::vector<std::string> options;
    std::string name;    // as the list has it
    std::string stored;  // CP437
    // Letters stored as something other than themselves, whether as a near letter or as '?'. In
    // the Polish row the first and last letters become L and z and count, giving 2; the o with an
    // acute accent has a CP437 byte, A2, and does not count.
    int replaced;
  } cases[] = {
      {"UTF-8", {}, "M\xC3\xBCnchen_Caf\xC3\xA9", "M\x81nchen Caf\x82", 0},
      {"CP437 where it is not UTF-8", {}, "M\x81nchen_Caf\x82", "M\x81nchen Caf\x82", 0},
      {"both in one field", {}, "M\xC3\xBCnchen_K\x94ln", "M\x81nchen K\x94ln", 0},
      {"Latin-1 read as CP437 unless told", {}, "K\xF6ln", "K\xF6ln", 0},
      {"Latin-1 forced", {"--charset", "latin1"}, "K\xF6ln_Caf\xE9", "K\x94ln Caf\x82", 0},
      {"CP437 forced: UTF-8 bytes kept", {"--charset", "cp437"}, "M\xC3\xBC", "M\xC3\xBC", 0},
      {"UTF-8 forced: a stray byte is '?'", {"--charset", "UTF-8"}, "M\x81n", "M?n", 1},
      {"UTF-8 forced: a surrogate is one letter",
       {"--charset", "utf8"},
       "M\xED\xA0\x80n",
       "M?n",
       1},
      {"no CP437 form: the nearest letter",
       {},
       "\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       "L\xA2"
       "dz",
       2},
      {"no letter near: '?'", {}, "BBS_\xE4\xB8\xAD", "BBS ?", 1},
      {"a picture of a control is not stored", {}, "\xE2\x99\xA5_Relay", "? Relay", 1},
      {"typographic quotes and dashes", {}, "Ann\xE2\x80\x99s_\xE2\x80\x94_Den", "Ann's - Den", 2},
      {"overlong form: not UTF-8", {}, "\xC1\xA9", "\xC1\xA9", 0},
  };
  for (const auto& c : cases) {
    Outcome run;
    const Imported got =
        Import(MakeNodelist({"Zone,2,Z,Z,Z,-Unpublished-,300", ",1," + c.name + ",Oslo,S,x,300"}),
               c.options);
    ASSERT_EQ(got.run.status, 0) << c.what << "\n" << got.run.err;
    ASSERT_EQ(got.records.size(), 2u);
    EXPECT_EQ(got.records[1], "ZZ|Oslo|2/0|2/1|" + c.stored + "|x|300|S") << c.what;
    const std::string count = std::to_string(c.replaced) +
                              (c.replaced == 1 ? " letter" : " letters") +
                              " with no CP437 form replaced";
    // Compares two truth values: the phrase must be in the summary when something was replaced,
    // and for 0 the phrase "0 letters with no CP437 form replaced" must be absent.
    EXPECT_EQ(got.run.out.find(count) != std::string::npos, c.replaced > 0) << c.what << "\n"
                                                                            << got.run.out;
  }
  // A bad charset name is a usage error, with its own status, and not a refusal of the list.
  const Outcome bad = Zvldata({"import", "--charset", "ebcdic", "LIST", "DIR"});
  EXPECT_EQ(bad.status, kExitUsage);
  EXPECT_NE(bad.err.find("--charset takes cp437, utf8 or latin1"), std::string::npos) << bad.err;
}

TEST(ZvldataImport, ControlBytesReplacedOtherBytesKept) {
  Outcome run;
  // Bell and escape in the name, a tab in the sysop; CP437 o-umlaut (94)
  // and a Latin-1 e-acute (E9) as they are.
  EXPECT_EQ(OneRecord(",1,Gr\x94nvik\x07_\x1B[2J,K\xE9l,Ann\tOrv,-Unpublished-,300", &run),
            "ZZ|K\xE9l|102/0|102/1|Gr\x94nvik? ?[2J|-Unpublished-|300|Ann?Orv");
  EXPECT_NE(run.err.find("NODELIST.122:4: warning: control byte 0x07 in the name"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("0x1B"), std::string::npos) << run.err;
  // The three are 0x07 and 0x1B in the name and the tab in the sysop. The bytes 94 and E9 lie
  // above the control range and are neither replaced nor counted.
  EXPECT_NE(run.out.find("3 control bytes replaced"), std::string::npos) << run.out;
  // The warnings themselves carry none.
  for (char c : run.err) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << run.err;
}

// The limit is 8 characters for the node ID and for the hub ID alike. 2454/10 has 7 and is kept;
// 2454/1234 and 2454/1000 have 9. Node 2454/11 would fit, but its hub is 2454/1000, so it is left
// out too. A cut would turn 2454/1234 into 2454/123, another system's address.
TEST(ZvldataImport, AddressLongerThanANodeIdIsLeftOutNotCut) {
  const std::string list = MakeNodelist({
      "Zone,2,Z,Europe,Z,-Unpublished-,300",
      "Host,2454,Berlin_Net,Berlin,H,-Unpublished-,300",
      ",10,Short,Potsdam,S,-Unpublished-,300",
      ",1234,Long_Node,Leipzig,S,-Unpublished-,300",
      "Hub,1000,Long_Hub,Dresden,S,-Unpublished-,300",
      ",11,Under_Long_Hub,Dresden,S,-Unpublished-,300",
  });
  const Imported got = Import(list);
  ASSERT_EQ(got.run.status, 0) << got.run.err;
  // An ASSERT, since the next line reads index 2. The three are the Zone, the Host and node 10.
  ASSERT_EQ(got.records.size(), 3u);
  EXPECT_EQ(got.records[2], "ZZ|Potsdam|2454/0|2454/10|Short|-Unpublished-|300|S");
  EXPECT_NE(
      got.run.err.find("NODELIST.122:5: warning: 2:2454/1234 left out: its node ID 2454/1234"),
      std::string::npos)
      << got.run.err;
  EXPECT_NE(got.run.err.find("NODELIST.122:6: warning: 2:2454/1000 left out"), std::string::npos);
  EXPECT_NE(got.run.err.find("NODELIST.122:7: warning: 2:2454/11 left out: its hub ID 2454/1000"),
            std::string::npos)
      << got.run.err;
  EXPECT_NE(got.run.out.find("3 with an address longer than 8 characters"), std::string::npos);
}

TEST(ZvldataImport, DuplicateNodeIdsAreKeptAndNamed) {
  // The node ID has no zone, so net 201 of two zones gives the same IDs.
  const Imported got = Import(MakeNodelist({
      "Zone,1,Z,Z,Z,-Unpublished-,300",
      "Host,201,H,Seattle_WA,H,-Unpublished-,300",
      ",1,First,Tacoma_WA,S,-Unpublished-,300",
      "Zone,2,Z,Z,Z,-Unpublished-,300",
      "Host,201,H,Stockholm,H,-Unpublished-,300",
  }));
  ASSERT_EQ(got.run.status, 0) << got.run.err;
  EXPECT_EQ(got.records.size(), 5u);
  EXPECT_NE(got.run.err.find("NODELIST.122:6: warning: node ID 201/0 is already at line 3; both "
                             "are kept"),
            std::string::npos)
      << got.run.err;
}

// fsxNet's Zone 21 and Region 21 are both 21/0, each its own hub: the
// network's structure, kept and no warning in import, update, build (of
// what import --csv writes) or check. Two zones, two regions or two hosts
// of one number are still named by what reads the list.
TEST(ZvldataImport, AZoneAndARegionOfOneNumberAreStructureNotDuplicates) {
  const std::vector<std::string> fsx = {
      "Zone,21,fsxNet_ZC,Dunedin_NZL,Paul_Hayton,-Unpublished-,300,ICM",
      "Region,21,fsxNet_RC,Dunedin_NZL,Paul_Hayton,-Unpublished-,300,ICM",
      "Host,1,fsxNet_NET_1,Dunedin_NZL,Paul_Hayton,-Unpublished-,300,CM",
      ",101,Agency_BBS,Dunedin_NZL,Paul_Hayton,-Unpublished-,300,CM",
  };
  auto with = [&](const std::string& line) {
    std::vector<std::string> lines = fsx;
    lines.push_back(line);
    return lines;
  };
  const struct {
    const char* what;
    std::vector<std::string> lines;
    int warnedLine;  // the entry warned of, or 0
    int firstLine;   // the line it names as the first of that ID
  } cases[] = {
      {"Zone and Region", fsx, 0, 0},
      {"and a Host of that number", with("Host,21,fsxNet_NET_21,Dunedin_NZL,P,-Unpublished-,300"),
       0, 0},
      {"a second Zone", with("Zone,21,Again,Dunedin_NZL,P,-Unpublished-,300"), 6, 2},
      {"a second Region", with("Region,21,Again,Dunedin_NZL,P,-Unpublished-,300"), 6, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir scratch;
    scratch.Write("NODELIST.122", MakeNodelist(c.lines));
    const std::string list = scratch.path() + "/NODELIST.122", dir = scratch.path() + "/data";
    const Outcome imported = Zvldata({"import", list, dir});
    ASSERT_EQ(imported.status, 0) << imported.err;
    const std::string warned = list + ":" + std::to_string(c.warnedLine) +
                               ": warning: node ID 21/0 is already at line " +
                               std::to_string(c.firstLine);
    if (c.warnedLine == 0) {
      EXPECT_EQ(imported.err.find("is already at line"), std::string::npos) << imported.err;
    } else {
      EXPECT_NE(imported.err.find(warned), std::string::npos) << imported.err;
    }
    // The rest applies only to lists that must pass without a warning in the other commands as
    // well.
    if (c.warnedLine != 0) continue;
    // The directory holds both (all three), and nothing of it is a warning.
    EXPECT_EQ(RecordsOf(dir).size(), c.lines.size());
    const Outcome checked = Zvldata({"check", dir});
    // rfind with position 0 can match only at the start, so this asks whether the output begins
    // with the directory and "sound;".
    EXPECT_EQ(checked.out.rfind(dir + ": sound;", 0), 0u) << checked.out;
    // The same records go once through CSV and build, over the directory just imported. CSV has no
    // keywords, so build cannot tell a Zone from a Region and must accept the repeated 21/0 by the
    // records alone.
    scratch.Write("nodes.csv", Zvldata({"import", "--csv", list}).out);
    const Outcome built = Zvldata({"build", scratch.path() + "/nodes.csv", dir});
    EXPECT_EQ(built.status, 0);
    EXPECT_EQ(built.err, "");
    testing::Folders f;
    f.Put("NODELIST.122", MakeNodelist(c.lines));
    const Outcome updated = f.Update();
    EXPECT_EQ(updated.status, 0);
    // (It says the list of 2014 is old, and nothing else.)
    EXPECT_EQ(updated.err.find("warning: " + f.nl + "/NODELIST.122:"), std::string::npos)
        << updated.err;
    // Exactly one line on standard error is allowed, the one about the list's age. Counting line
    // ends also catches a warning worded in a way the search above would miss.
    EXPECT_EQ(std::count(updated.err.begin(), updated.err.end(), '\n'), 1) << updated.err;
  }
}

// What check sees is records, not the list: a Zone, Region and Host of
// one number are at most three records N/0, each its own hub. A fourth,
// or a record of that ID under another hub, is a duplicate again, in check
// and in build.
TEST(ZvldataImport, CheckAndBuildAllowThreeCoordinatorsOfOneNumberAndNoMore) {
  const std::string header = "state,city,hub_id,node_id,bbs_name,phone,baud,sysop\n";
  // Hub ID and node ID are equal, which is how a record shows that it is a coordinator. The cases
  // repeat this same row, because only the number of such records counts, not their text.
  const std::string zone = "ZZ,Dunedin,21/0,21/0,fsxNet ZC,-Unpublished-,300,P\n";
  const struct {
    const char* what;
    std::string rows;
    // The limit of three is for records that are their own hub. The stray 21/0 under hub 1/100 is
    // warned of at two records, and so are the two ordinary nodes 1/5.
    bool warned;
  } cases[] = {
      {"two", zone + zone, false},
      {"three", zone + zone + zone, false},
      {"four", zone + zone + zone + zone, true},
      {"one under another hub", zone + "ZZ,Dunedin,1/100,21/0,Stray,-Unpublished-,300,P\n", true},
      {"two ordinary nodes",
       std::string("ZZ,Dunedin,1/0,1/5,A,1,300,P\n") + "ZZ,Dunedin,1/0,1/5,B,1,300,P\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir scratch;
    scratch.Write("nodes.csv", header + c.rows);
    const std::string dir = scratch.path() + "/data";
    const Outcome built = Zvldata({"build", scratch.path() + "/nodes.csv", dir});
    ASSERT_EQ(built.status, 0) << built.err;
    // A duplicate is a warning and no refusal, so build has already returned 0 here. Build names
    // CSV lines on standard error; check has only the directory and reports the shared ID on
    // standard output.
    EXPECT_EQ(built.err.find("is also the node ID on line") != std::string::npos, c.warned)
        << built.err;
    const Outcome checked = Zvldata({"check", dir});
    EXPECT_EQ(checked.out.find("given to more than one record") != std::string::npos, c.warned)
        << checked.out;
  }
}

TEST(ZvldataImport, FileFormsAllGiveTheSameRecords) {
  // After a Boss line, entries without a keyword are points until a Hub or Host line. So
  // ",1,Point_One" does not repeat node 102/1, and exactly 2 points are left out. Comment lines
  // and the empty line give no record.
  const std::vector<std::string> lines = {
      ";S a comment",
      "Zone,1,Z,Z,Z,-Unpublished-,300",
      "",
      ";U another one",
      "Host,102,H,Seattle_WA,H,1-206-555-0100,9600",
      ",1,N,Tacoma_WA,S,1-253-555-0101,2400",
      // A point list's Boss line and its points are not systems of the list.
      "Boss,1:102/1",
      ",1,Point_One,Tacoma_WA,P,-Unpublished-,300",
      "Hub,5,Hub_Five,Tacoma_WA,S,-Unpublished-,300",
      // A Host line ends the points as a Hub line does.
      "Boss,1:102/5",
      ",2,Point_Two,Tacoma_WA,P,-Unpublished-,300",
      "Host,103,H3,Olympia_WA,T,1-360-555-0100,9600",
  };
  const std::vector<std::string> expected = {
      "ZZ|Z|1/0|1/0|Z|-Unpublished-|300|Z",
      "WA|Seattle|102/0|102/0|H|(206) 555-0100|9600|H",
      "WA|Tacoma|102/0|102/1|N|(253) 555-0101|2400|S",
      "WA|Tacoma|102/5|102/5|Hub Five|-Unpublished-|300|S",
      "WA|Olympia|103/0|103/0|H3|(360) 555-0100|9600|T",
  };
  const struct {
    const char* what;
    ListForm form;
  } forms[] = {
      {"CR LF and 1A", {FirstLine::RightCrc, true, true}},
      {"LF only", {FirstLine::RightCrc, false, true}},
      {"no 1A byte", {FirstLine::RightCrc, true, false}},
      {"LF only, no 1A byte", {FirstLine::RightCrc, false, false}},
  };
  for (const auto& f : forms) {
    const Imported got = Import(MakeNodelist(lines, f.form));
    ASSERT_EQ(got.run.status, 0) << f.what << "\n" << got.run.err;
    EXPECT_EQ(got.records, expected) << f.what;
    // No warning at all, so the CRC is accepted in each form: the line ends and the closing 1A
    // byte of the file do not change what it is compared with.
    EXPECT_EQ(got.run.err, "") << f.what;
    EXPECT_NE(got.run.out.find("2 points"), std::string::npos) << got.run.out;
  }
}

TEST(ZvldataImport, CrcWrongRefusedMissingWarned) {
  const std::vector<std::string> lines = {"Zone,1,Z,Z,Z,-Unpublished-,300",
                                          ",1,N,Tacoma_WA,S,1-253-555-0101,2400"};
  TempDir scratch;
  const std::string dir = scratch.path() + "/data";
  // The directory starts with the fixture's records, so the refusal below can be shown to leave
  // every file byte for byte as it was, and the accepted import to replace them.
  ASSERT_EQ(testing::BuildFrom(scratch, testing::kFixtureCsv, dir), 0);
  const auto before = ReadDir(dir);

  scratch.Write("wrong", MakeNodelist(lines, {FirstLine::WrongCrc}));
  Outcome run = Zvldata({"import", scratch.path() + "/wrong", dir});
  EXPECT_EQ(run.status, 1);
  // The CRC covers the lines after the first, each with CR LF. The list with the wrong CRC states
  // this value XOR 0x0101, which flips the lowest bit of both bytes and so can never equal the
  // right one. The message must name both numbers, in decimal.
  const uint16_t right = testing::ReferenceCrc(lines[0] + "\r\n" + lines[1] + "\r\n");
  EXPECT_NE(run.err.find("gives CRC " + std::to_string(right ^ 0x0101) + " but the list's CRC is " +
                         std::to_string(right)),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("--no-crc"), std::string::npos);
  EXPECT_EQ(ReadDir(dir), before);

  // --no-crc computes none, so it names no number either.
  run = Zvldata({"import", "--no-crc", scratch.path() + "/wrong", dir});
  EXPECT_EQ(run.status, 0) << run.err;
  // Compared whole, so that no second warning and no CRC value can slip in beside the one
  // expected.
  EXPECT_EQ(run.err,
            scratch.path() + "/wrong:1: warning: the list's CRC is not checked (--no-crc)\n");
  EXPECT_EQ(RecordsOf(dir).size(), 2u);

  scratch.Write("none", MakeNodelist(lines, {FirstLine::NoCrc}));
  run = Zvldata({"import", scratch.path() + "/none", dir});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("none:1: warning: the first line gives no CRC"), std::string::npos)
      << run.err;

  // The check value of this CRC.
  EXPECT_EQ(Crc16("123456789"), 0x31C3);
}

// The CRC a table gives, eight bytes a step, against the bit-by-bit one:
// every byte value, every length around the steps, and one CRC carried on
// from piece to piece as a list's lines are.
TEST(ZvldataImport, CrcIsTheBitByBitOne) {
  // Holds each of the 256 byte values once, so the pieces cut from it below all differ and a
  // mistake in byte order within a step shows.
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(Crc16(one), testing::ReferenceCrc(one)) << b;
  }
  // From 0 to 40 bytes covers no step to five full steps of eight, with each possible remainder of
  // 0 to 7 bytes.
  for (size_t length = 0; length <= 40; ++length) {
    // 3 * length is at most 120, so % 200 leaves it as it is and the piece starts 3 * length bytes
    // before the end: length 40 takes bytes 136 to 175. Length 0 starts at 256, the string's end,
    // where substr still gives an empty string. There are always enough bytes for the full length.
    const std::string bytes = all.substr(256 - 3 * length % 200, length);
    EXPECT_EQ(Crc16(bytes), testing::ReferenceCrc(bytes)) << length;
  }
  EXPECT_EQ(Crc16(all), testing::ReferenceCrc(all));
  for (size_t cut : {1, 7, 8, 9, 100, 255}) {
    // The second argument is the CRC so far. Cuts at 7, 8 and 9 put the join just before, on and
    // just after a step of eight, and the result must equal one pass over the whole.
    EXPECT_EQ(Crc16(all.substr(cut), Crc16(all.substr(0, cut))), testing::ReferenceCrc(all)) << cut;
  }
  const std::vector<std::string_view> lines = {";first", "Zone,1,Z", "", ",2,N,\xFF"};
  // The first line is not part of a list's CRC, and the others count with CR LF added, the empty
  // one too. The view must also take a byte such as FF as unsigned.
  EXPECT_EQ(ListCrc(lines), testing::ReferenceCrc("Zone,1,Z\r\n\r\n,2,N,\xFF\r\n"));
}

TEST(ZvldataImport, RefusalsLeaveTheDirectoryAsItWas) {
  std::vector<std::string> big = {"Zone,1,Z,Z,Z,-Unpublished-,300",
                                  "Host,10,H,H,H,-Unpublished-,300"};
  // With Zone, Host 10, these 5000 nodes, Host 20 and its one node, the list gives 5004 records.
  // Net 20 alone gives 2, which the last check of this test uses.
  for (int n = 1; n <= 5000; ++n)
    big.push_back("," + std::to_string(n) + ",N,Oslo,S,-Unpublished-,300");
  big.push_back("Host,20,H,H,H,-Unpublished-,300");
  big.push_back(",1,N,Oslo,S,-Unpublished-,300");

  const struct {
    const char* what;
    std::string list;
    std::vector<std::string> options;
    // A part of standard error, not all of it. The rows that go on into "nothing written" also
    // prove that no further text stands between the reason and the closing line.
    std::string message;
  } cases[] = {
      {"more than a list holds",
       MakeNodelist(big),
       {},
       "the selection gives 5004 records; a list holds at most 5000: choose part of the network "
       "with --zone or --net"},
      {"nothing selected",
       MakeNodelist({"Zone,1,Z,Z,Z,-Unpublished-,300"}),
       {"--net", "7"},
       "no entry is selected (check --zone and --net)"},
      // A point list in the nodelist's place: no option to check.
      {"nothing but points",
       MakeNodelist({"Boss,2:2454/10", ",1,Point_One,Berlin,S,-Unpublished-,300"}),
       {},
       "NODELIST: the list gives no record; left out: 1 point\n"},
      // A selection that leaves nothing outside is not the one to check.
      {"nothing but points, under --net",
       MakeNodelist({"Boss,2:2454/10", ",1,Point_One,Berlin,S,-Unpublished-,300"}),
       {"--net", "2454"},
       "NODELIST: the list gives no record; left out: 1 point\n"},
      {"nothing but comments", MakeNodelist({";S only a comment"}), {}, "the list holds no entry"},
      // The week's other file: its first line is a list's, CRC and all.
      {"a nodediff in the list's place",
       MakeNodelist({"D1", "A1", ";A Testnet Nodelist -- Day number 129 : 4711", "C2"}),
       {},
       "NODELIST is a nodediff (line 2 is \"D1\"), not a nodelist: turn it into the new list "
       "with zvldata apply-diff, then import that"},
      {"too few fields",
       MakeNodelist({"Zone,1,Z,Z,Z,-Unpublished-,300", ",1,N,Oslo,S"}),
       {},
       "NODELIST:3: an entry has 5 fields"},
      {"unknown keyword",
       MakeNodelist({"Zone,1,Z,Z,Z,-Unpublished-,300", "Hib,1,N,Oslo,S,x,300"}),
       {},
       "NODELIST:3: unknown keyword \"Hib\""},
      {"bad number",
       MakeNodelist({"Zone,1,Z,Z,Z,-Unpublished-,300", ",x1,N,Oslo,S,x,300"}),
       {},
       "NODELIST:3: \"x1\" is not"},
      {"bad number with a DEL byte, quoted as '?'",
       MakeNodelist({"Zone,1,Z,Z,Z,-Unpublished-,300", ",1\x7F,N,Oslo,S,x,300"}),
       {},
       "NODELIST:3: \"1?\" is not"},
      {"a NODES.csv in the list's place",
       "state,city,hub_id,node_id,bbs_name,phone,baud,sysop\nTX,Turkey,200,200/1,C,5,9600,A\n",
       {},
       "NODELIST is a NODES.csv (line 1 names its columns), not a nodelist: zvldata build reads "
       "it\nzvldata: nothing written"},
      // One column's name is no header: a line of text may well be a word.
      {"a first line of one column's name",
       "state\nTX\n",
       {},
       "NODELIST is not a nodelist (its first line is no comment, or its second neither a "
       "comment nor an entry); none of it is shown\nzvldata: nothing written"},
      {"an entry with no net",
       MakeNodelist({",1,N,Oslo,S,x,300"}),
       {},
       "NODELIST:2: an entry before any Zone"},
      {"an empty file", "", {}, "the nodelist is empty"},
      // Named, never quoted: the path may lead to any file at all.
      {"a file that is no nodelist",
       "root:*:20228:0:99999:7:::\ndaemon:*:20228:0:99999:7:::\n",
       {},
       "NODELIST is not a nodelist (its first line is no comment, or its second neither a "
       "comment nor an entry); none of it is shown\nzvldata: nothing written"},
  };
  for (const auto& c : cases) {
    TempDir scratch;
    const std::string dir = scratch.path() + "/data";
    // Each case starts from a full directory of its own, so a change made by one refused list
    // cannot hide behind another.
    ASSERT_EQ(testing::BuildFrom(scratch, testing::kFixtureCsv, dir), 0);
    const auto before = ReadDir(dir);
    scratch.Write("NODELIST", c.list);
    std::vector<std::string> args = {"import"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(scratch.path() + "/NODELIST");
    args.push_back(dir);
    const Outcome run = Zvldata(args);
    EXPECT_EQ(run.status, 1) << c.what;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << "\n" << run.err;
    EXPECT_NE(run.err.find("nothing written to " + dir), std::string::npos) << c.what;
    EXPECT_EQ(ReadDir(dir), before) << c.what;
    // Checked for every case, though only the password-style file holds this text: its content
    // must not be echoed in the message.
    EXPECT_EQ(run.err.find("root:"), std::string::npos) << run.err;
  }
  // Selecting one of the two nets fits.
  EXPECT_EQ(Import(MakeNodelist(big), {"--net", "20"}).records.size(), 2u);
}

TEST(ZvldataImport, UsageErrors) {
  // The wrong counts of operands include --csv with a DIR, which that form does not take, and
  // apply-diff with two names. LIST and DIR are mere words here; the status must be the usage one
  // and not that of a refused list.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"import"},
                                             {"import", "LIST"},
                                             {"import", "--csv", "LIST", "DIR"},
                                             {"import", "--zone", "x", "LIST", "DIR"},
                                             {"import", "--net"},
                                             {"import", "--frob", "LIST", "DIR"},
                                             {"apply-diff", "A", "B"}}) {
    const auto run = Zvldata(args);
    EXPECT_EQ(run.status, kExitUsage) << args.back();
    EXPECT_NE(run.err.find("Try 'zvldata --help'"), std::string::npos) << run.err;
  }
}

#ifdef ZVL_HAVE_LIBARCHIVE
TEST(ZvldataImport, ZipPackedListsAreReadByContent) {
  const std::vector<std::string> lines = {"Zone,1,Z,Z,Z,-Unpublished-,300",
                                          ",1,N,Tacoma_WA,S,1-253-555-0101,2400"};
  const std::string list = MakeNodelist(lines);
  const Imported plain = Import(list);
  // A name that says nothing: the content tells.
  const Imported zipped = Import(testing::MakeZip({{"NODELIST.122", list}}));
  ASSERT_EQ(zipped.run.status, 0) << zipped.run.err;
  EXPECT_EQ(zipped.records, plain.records);

  // The description files BBS archives carry are not a second list.
  const Imported described = Import(testing::MakeZip({{"file_id.diz", "ZvlNet nodelist, day 122"},
                                                      {"DESC.SDI", "ZvlNet nodelist"},
                                                      {"NODELIST.122", list}}));
  ASSERT_EQ(described.run.status, 0) << described.run.err;
  EXPECT_EQ(described.records, plain.records);

  // Of several files, the list is read; several and none a list is refused.
  const Imported two = Import(testing::MakeZip({{"README", "x"}, {"NODELIST.122", list}}));
  ASSERT_EQ(two.run.status, 0) << two.run.err;
  EXPECT_EQ(two.records, plain.records);
  const Imported noList = Import(testing::MakeZip({{"README", "x"}, {"NOTES", "y"}}));
  EXPECT_EQ(noList.run.status, 1);
  EXPECT_NE(noList.run.err.find("holds 2 files and none of them is a nodelist"), std::string::npos)
      << noList.run.err;
  // Has the ZIP signature but nothing that can be unpacked. It must be refused as a ZIP file, not
  // reported as a nodelist with bad lines.
  const Imported none = Import(std::string("PK\x03\x04junk", 8));
  EXPECT_EQ(none.run.status, 1);
  EXPECT_NE(none.run.err.find("ZIP"), std::string::npos) << none.run.err;

  // Other packers networks use: the same content test, libarchive's readers.
  const Imported sevenZip =
      Import(testing::MakeArchive({{"NODELIST.122", list}}, ARCHIVE_FORMAT_7ZIP));
  ASSERT_EQ(sevenZip.run.status, 0) << sevenZip.run.err;
  EXPECT_EQ(sevenZip.records, plain.records);
  // Compressed lists, alone or in a tar: named as such and unpacked.
  for (const auto& [filter, name] :
       {std::pair{ARCHIVE_FILTER_GZIP, "gzip"}, std::pair{ARCHIVE_FILTER_BZIP2, "bzip2"},
        std::pair{ARCHIVE_FILTER_XZ, "xz"}}) {
    for (bool tar : {false, true}) {
      const std::string packed = testing::MakeCompressed(list, filter, tar);
      // A tar inside is not visible from the first bytes, so the kind is that of the outer
      // compression in both rounds.
      EXPECT_EQ(ArchiveKind(packed), name);
      const Imported got = Import(packed);
      ASSERT_EQ(got.run.status, 0) << name << (tar ? " tar" : "") << "\n" << got.run.err;
      EXPECT_EQ(got.records, plain.records) << name;
    }
    // Twenty bytes keep the signature, so the kind is still known, but the data breaks off. The
    // import must fail and name the kind, and not accept the part that could be unpacked.
    const Imported cut = Import(testing::MakeCompressed(list, filter).substr(0, 20));
    EXPECT_EQ(cut.run.status, 1) << name;
    EXPECT_NE(cut.run.err.find(std::string(name) + " file"), std::string::npos) << cut.run.err;
  }
  // ARJ has no reader: said plainly, not read as a broken list.
  const Imported arj = Import(std::string("\x60\xEA\x2A\x00rest", 8));
  EXPECT_EQ(arj.run.status, 1);
  EXPECT_NE(arj.run.err.find("an ARJ archive, which zvldata cannot unpack"), std::string::npos)
      << arj.run.err;
}

// An archive of two lists is read from the newer by the date each first
// line states, year included, whichever comes first in it; lists of one
// day, or stating none, by the members' times. Import says which it read.
TEST(ZvldataImport, OfTwoListsInAnArchiveTheNewerIsRead) {
  // Puts another date into the first line that MakeNodelist writes. The list's CRC stays right,
  // since that line is not counted in it. If the fixture's date text changes, find gives npos and
  // replace throws, so the two must be kept the same.
  const auto listOf = [](const std::string& date, const std::vector<std::string>& lines) {
    std::string list = MakeNodelist(lines);
    const std::string stated = "Friday, May 2, 2014 -- Day number 122";
    list.replace(list.find(stated), stated.size(), date);
    return list;
  };
  const std::vector<std::string> zone = {"Zone,1,Z,Z,Z,-Unpublished-,300"};
  std::vector<std::string> grown = zone;
  grown.push_back(",1,N,Tacoma_WA,S,1-253-555-0101,2400");
  const std::string old2020 = listOf("Friday, May 15, 2020 -- Day number 136", zone);
  const std::string new2021 = listOf("Friday, February 5, 2021 -- Day number 036", grown);
  // The older list has one record and the newer two, so the number of records tells which list was
  // read.
  const size_t newer = Import(new2021).records.size();
  ASSERT_EQ(newer, 2u);
  const std::string passed =
      "passed over NODELIST.136 in the ZIP archive: it holds 2 files and "
      "NODELIST.036 is the newest nodelist of them";
  // Day 136 of 2020 is the higher day number but the older list; day 36 of 2021 is newer. Both
  // orders in the archive are tried, so neither the day number alone nor the place in the archive
  // can give the right answer by luck.
  for (bool oldFirst : {true, false}) {
    std::vector<std::pair<std::string, std::string>> members = {{"NODELIST.136", old2020},
                                                                {"NODELIST.036", new2021}};
    if (!oldFirst) std::swap(members[0], members[1]);
    const Imported got = Import(testing::MakeZip(members));
    ASSERT_EQ(got.run.status, 0) << got.run.err;
    EXPECT_EQ(got.records.size(), newer) << oldFirst;
    EXPECT_NE(got.run.err.find(passed), std::string::npos) << got.run.err;
  }
  // No year stated, or one day stated twice: the member of the later time.
  const std::string noYear = MakeNodelist(zone);
  const std::string noYearGrown = listOf("Day number 122", grown);
  // In seconds since 1970: 1399000000 falls on May 2, 2014. A.LST is dated three days after B.LST.
  const time_t day = 86400, may2014 = 1399000000;
  for (const auto& [first, second] :
       {std::pair{noYear, noYearGrown},
        std::pair{old2020, listOf("Friday, May 15, 2020 -- Day number 136", grown)}}) {
    // The times go to the members in order, so A.LST, which holds the longer list, gets the later
    // one. Two records and a note that B.LST was passed over show that the time decided. In the
    // second pair both first lines state May 15, 2020, so the dates alone leave a tie.
    const Imported got =
        Import(testing::MakeArchive({{"A.LST", second}, {"B.LST", first}}, ARCHIVE_FORMAT_ZIP, 1,
                                    {may2014 + 3 * day, may2014}));
    ASSERT_EQ(got.run.status, 0) << got.run.err;
    EXPECT_EQ(got.records.size(), newer) << got.run.err;
    EXPECT_NE(got.run.err.find("passed over B.LST"), std::string::npos) << got.run.err;
  }
}

TEST(ArchiveKindTest, ToldByTheFirstBytes) {
  const struct {
    // Where a zero byte must be part of the value, the length is given. The two RAR rows are plain
    // literals and lose their last zero byte, so they also show that the shorter beginning is
    // enough.
    std::string bytes;
    std::string_view kind;
  } cases[] = {
      {std::string("PK\x03\x04", 4), "ZIP"},
      {"Rar!\x1A\x07\x00", "RAR"},
      {"Rar!\x1A\x07\x01\x00", "RAR"},
      {"7z\xBC\xAF\x27\x1C", "7-Zip"},
      {"\x25\x9C-lh5-", "LHA"},
      {std::string("\x60\xEA", 2), "ARJ"},
      {"\x1A\x08NODELIST", "ARC"},
      {"\x1F\x8B\x08", "gzip"},
      {"BZh9", "bzip2"},
      {"BZh", ""},  // no block size: text
      {std::string("\xFD"
                   "7zXZ\x00",
                   6),
       "xz"},
      {";A Friday, January 23, 2026 -- Day number 023 : 12345\r\n", ""},
      {"Zone,1,Z,Z,Z,-Unpublished-,300\n", ""},
      {std::string("\x1A", 1), ""},  // a list that is only the end-of-file byte
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ArchiveKind(c.bytes), c.kind) << c.bytes;
}
#else
TEST(ZvldataImport, ZipWithoutArchiveSupportSaysSo) {
  // The kind is still told from the first bytes in a build without libarchive, so the user learns
  // that the program lacks the support, instead of being told that the list is broken.
  const Imported zipped = Import(std::string("PK\x03\x04rest", 8));
  EXPECT_EQ(zipped.run.status, 1);
  EXPECT_NE(zipped.run.err.find("built without archive support"), std::string::npos);
}
#endif

}  // namespace
}  // namespace zvldata
