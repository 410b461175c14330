// Bytes that act on a caller's terminal never reach a record: build refuses
// them, import replaces them, and check names any a directory holds. The
// edges of the range (NUL, ESC, US, DEL) beside their printable neighbours.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/tools/nodelist_fixture.h"
#include "tests/tools/zvldata_fixture.h"
#include "zvldata/format/check.h"

namespace zvldata {
namespace {

using testing::BuildFrom;
using testing::kFixtureCsv;
using testing::MakeNodelist;
using testing::Outcome;
using testing::ReadDir;
using testing::Zvldata;
using zvl::testing::ReadFileBytes;
using zvl::testing::TempDir;

const struct {
  unsigned char byte;
  const char* name;  // as messages give it; empty for a byte that is no control
} kBytes[] = {
    {0x00, "NUL (byte 00)"},
    {0x01, "SOH (byte 01)"},
    {0x1B, "ESC (byte 1B)"},
    {0x1F, "US (byte 1F)"},
    {0x7F, "DEL (byte 7F)"},
    {0x20, ""},
    {0x7E, ""},
    {0x80, ""},
    {0xFF, ""},
};

std::string Hex(unsigned char b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return std::string{kDigits[b >> 4], kDigits[b & 15]};
}

TEST(ControlBytes, BuildRefusesEachControlCharacter) {
  const std::string header = "state,city,hub_id,node_id,bbs_name,phone,baud,sysop\n";
  for (const auto& c : kBytes) {
    if (c.byte >= 0x80) continue;  // not one character of UTF-8 text
    SCOPED_TRACE(Hex(c.byte));
    TempDir scratch;
    const std::string dir = scratch.path() + "/data";
    const std::string csv = header + "TX,Turkey,200,200/1,C" +
                            std::string(1, static_cast<char>(c.byte)) + "D,555-010-2000,9600,Ann\n";
    std::string err;
    const int status = BuildFrom(scratch, csv, dir, &err);
    if (*c.name == '\0') {
      EXPECT_EQ(status, 0) << err;
      continue;
    }
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find("fixture.csv:2:22: bbs_name: a control character (U+00" + Hex(c.byte) +
                       ") has no CP437 form to store"),
              std::string::npos)
        << err;
    EXPECT_FALSE(std::filesystem::exists(dir));
  }
}

TEST(ControlBytes, CheckNamesAStoredControl) {
  for (const auto& c : kBytes) {
    SCOPED_TRACE(Hex(c.byte));
    TempDir scratch;
    const std::string dir = scratch.path() + "/data";
    ASSERT_EQ(BuildFrom(scratch, kFixtureCsv, dir), 0);
    // Record 2's BBS name, "amber Relay", by a hand edit.
    std::string state = ReadFileBytes(dir + "/STATE.DAT");
    state[126 + 36 + 5] = static_cast<char>(c.byte);
    std::ofstream(dir + "/STATE.DAT", std::ios::binary) << state;
    const CheckResult result = CheckDirectory(Folder(dir));
    EXPECT_TRUE(result.Sound());
    std::string warnings;
    for (const Finding& f : result.findings) {
      // A message never carries the byte itself to the sysop's terminal.
      for (const char ch : f.message) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << f.message;
      if (f.severity == Severity::Warning && f.file == "STATE.DAT") warnings += f.message + "\n";
    }
    if (*c.name == '\0') {
      EXPECT_EQ(warnings.find("control byte"), std::string::npos) << warnings;
      continue;
    }
    EXPECT_EQ(warnings,
              "1 record holds a control byte, which the door shows as '?': record 2; the first, in "
              "the BBS Name \"amber?Relay\", is " +
                  std::string(c.name) + "\n");
  }
}

TEST(ControlBytes, ImportReplacesEachAndSaysSo) {
  for (const auto& c : kBytes) {
    if (c.byte == 0x00 || c.byte == 0x20) continue;  // a NUL ends no line; a blank is '_'
    SCOPED_TRACE(Hex(c.byte));
    TempDir scratch;
    const std::string b(1, static_cast<char>(c.byte));
    scratch.Write("NODELIST.122", MakeNodelist({"Zone,2,Z,Z,Z,-Unpublished-,300",
                                                ",1,Den,Oslo,Ann" + b + "Orv,-Unpublished-,300"}));
    const Outcome run = Zvldata({"import", "--charset", "cp437", scratch.path() + "/NODELIST.122",
                                 scratch.path() + "/data"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string state = ReadDir(scratch.path() + "/data")["STATE.DAT"];
    ASSERT_EQ(state.size(), 2u * 126);
    const bool control = *c.name != '\0';
    EXPECT_EQ(state.substr(126 + 80, 7), "Ann" + (control ? "?" : b) + "Orv");
    const std::string warning = "NODELIST.122:3: warning: control byte 0x" + Hex(c.byte) +
                                " in the sysop name replaced with '?'";
    EXPECT_EQ(run.err.find(warning) != std::string::npos, control) << run.err;
    EXPECT_EQ(run.out.find("1 control byte replaced") != std::string::npos, control) << run.out;
  }
}

}  // namespace
}  // namespace zvldata
