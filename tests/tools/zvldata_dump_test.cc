#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/tools/zvldata_fixture.h"
#include "zvldata/format/dump.h"

namespace zvldata {
namespace {

using testing::BuildFrom;
using testing::kFixtureCsv;
using testing::ReadDir;
using zvl::testing::ReadFileBytes;
using zvl::testing::TempDir;

// Builds `csv`, dumps it, builds the dump: both directories must hold the
// same bytes. Returns the dump.
std::string RoundTrip(const std::string& csv) {
  TempDir scratch;
  const std::string first = scratch.path() + "/first";
  const std::string second = scratch.path() + "/second";
  std::string err;
  EXPECT_EQ(BuildFrom(scratch, csv, first, &err), 0) << err;
  const DumpResult dump = DumpDirectory(Folder(first), DumpWhat::Nodes);
  EXPECT_TRUE(dump.ok) << dump.error;
  EXPECT_EQ(BuildFrom(scratch, dump.csv, second, &err), 0) << err << dump.csv;
  EXPECT_EQ(ReadDir(first), ReadDir(second));
  return dump.csv;
}

TEST(ZvldataDump, SampleDirectoryRebuildsByteIdentical) {
  const std::string sample = ReadFileBytes(ZVL_SOURCE_DIR "/sample/nodes.csv");
  ASSERT_FALSE(sample.empty());
  // The sample is written the way dump writes, so the dump gives it back.
  EXPECT_EQ(RoundTrip(sample), sample);
}

TEST(ZvldataDump, AwkwardValuesComeBackTheSame) {
  const std::string csv =
      "state,city,hub_id,node_id,bbs_name,phone,baud,sysop\n"
      // blanks only, leading blanks, a run of z shorter than the field,
      // pictures of bytes B0 and FE (low bytes' pictures are refused), byte 255
      "\" \",\"  Turkey\",zzz,zzzzzzzz,\"\xE2\x96\x91 Relay \xE2\x96\xA0\",\" \","
      "\"96,00\",\"Ann \xC2\xA0\"\n";
  const std::string dump = RoundTrip(csv);
  EXPECT_NE(dump.find("\" \",\"  Turkey\",zzz,,"), std::string::npos) << dump;
}

// Addresses of each kind, written as dump writes them: INTERNET.DAT is
// built again byte for byte, and the dump gives the column back.
TEST(ZvldataDump, AddressesComeBackTheSame) {
  const std::string csv =
      "state,city,hub_id,node_id,bbs_name,phone,baud,sysop,internet\n"
      "NZL,Dunedin,1,1/1,Telnet,,,S,\"INA:bbs.example.org,ITN:2323,IBN\"\n"
      "TX,Waco,1,1/2,Plain,,,S,\n"
      "DEU,Berlin,1,1/3,Six,,,S,\"INA:[2001:db8::2],ITN:2323,IBN:[2001:db8::1]\"\n"
      "USA,Perrysburg,1,1/4,Mail,,,S,\"INA:mail.example.org,IBN:24555,MO\"\n"
      "GBR,London,1,1/5,Box,,,S,\"IEM:fido@example.org,MO\"\n"
      "AUS,Perth,1,1/6,Four,,,S,\"INA:h.example.org,ITN,IBN,IFC,IFT:t.example.org:2121\"\n";
  TempDir scratch;
  const std::string dir = scratch.path() + "/data";
  ASSERT_EQ(BuildFrom(scratch, csv, dir), 0);
  EXPECT_EQ(ReadDir(dir).count("INTERNET.DAT"), 1u);
  EXPECT_EQ(RoundTrip(csv), csv);
}

TEST(ZvldataDump, FixtureDumpsBothListsAndEachAlone) {
  TempDir scratch;
  const std::string dir = scratch.path() + "/data";
  ASSERT_EQ(BuildFrom(scratch, kFixtureCsv, dir), 0);
  const DumpResult nodes = DumpDirectory(Folder(dir), DumpWhat::Nodes);
  ASSERT_TRUE(nodes.ok);
  EXPECT_EQ(nodes.csv.substr(0, nodes.csv.find('\n', 60) + 1),
            "state,city,hub_id,node_id,bbs_name,phone,baud,sysop\n"
            "TX,Turkey,200,200/2,Copper Lantern,(555) 010-2000,9600,Ann Orvley\n");
  EXPECT_NE(nodes.csv.find("ZZ,\xC3\x96stenby,900,900/1,Copper lantern,(555) 010-1999,,Iris"),
            std::string::npos);
  const DumpResult hub = DumpDirectory(Folder(dir), DumpWhat::Hub);
  EXPECT_EQ(hub.csv.substr(0, hub.csv.find('\n') + 1),
            "hub_id,node_id,bbs_name,phone,baud,sysop\n");
  const DumpResult state = DumpDirectory(Folder(dir), DumpWhat::State);
  EXPECT_EQ(state.csv.substr(0, state.csv.find('\n') + 1),
            "state,city,hub_id,node_id,bbs_name,phone,sysop\n");
}

TEST(ZvldataDump, RefusesWhatOneNodesFileCannotHold) {
  TempDir scratch;
  const std::string dir = scratch.path() + "/data";
  ASSERT_EQ(BuildFrom(scratch, kFixtureCsv, dir), 0);
  std::string hub = ReadFileBytes(dir + "/HUB.DAT");

  // The two lists disagree in any field they share: only --list can dump
  // them. Each case changes one byte of HUB.DAT's record 2.
  const std::pair<size_t, const char*> fields[] = {
      {0, "Hub ID"}, {8, "Node ID"}, {16, "BBS Name"}, {46, "Phone Number"}, {70, "Sysop Name"}};
  for (const auto& [offset, label] : fields) {
    std::string changed = hub;
    char& c = changed[103 + offset];
    c = c == 'Q' ? 'R' : 'Q';
    std::ofstream(dir + "/HUB.DAT", std::ios::binary) << changed;
    std::ostringstream out, err;
    EXPECT_EQ(RunDump(dir, {}, out, err), kExitRefused) << label;
    EXPECT_EQ(err.str(), "zvldata: record 2 differs in " + std::string(label) +
                             " between STATE.DAT and HUB.DAT; dump each list with --list state "
                             "or --list hub\n");
    EXPECT_EQ(RunDump(dir, {.list = "hub"}, out, err), kExitOk) << label;
  }

  // A bell in a value has no CSV text that builds back to it.
  std::string bell = hub;
  bell[16] = '\a';
  std::ofstream(dir + "/HUB.DAT", std::ios::binary) << bell;
  const DumpResult withBell = DumpDirectory(Folder(dir), DumpWhat::Hub);
  EXPECT_FALSE(withBell.ok);
  EXPECT_EQ(withBell.error,
            "HUB.DAT record 1: BBS Name holds a control byte that CSV text "
            "cannot carry");
}

TEST(ZvldataDump, WarnsThatUnreadBytesBecomeBlanks) {
  TempDir scratch;
  const std::string dir = scratch.path() + "/data";
  ASSERT_EQ(BuildFrom(scratch, kFixtureCsv, dir), 0);
  std::string state = ReadFileBytes(dir + "/STATE.DAT");
  state[125] = '!';
  std::ofstream(dir + "/STATE.DAT", std::ios::binary) << state;
  std::ostringstream out, err;
  EXPECT_EQ(RunDump(dir, {}, out, err), kExitOk);
  EXPECT_EQ(err.str(),
            "zvldata: warning: STATE.DAT: the unread bytes of 1 record(s) are not blank; a "
            "rebuild writes blanks there\n");
}

}  // namespace
}  // namespace zvldata
