// The real program browsing while the sysop replaces its directory, in
// each way a sysop does it: every visit shows the directory it began with,
// whole, and never an error screen.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/door_harness.h"
#include "tests/support/pty_door.h"
#include "tests/tools/zvldata_fixture.h"

namespace zvl {
namespace {

using testing::PtyDoor;
using testing::TempDir;

// Two directories with no BBS name in common and different record counts,
// so records of one read through the other's index show as wrong names or
// blank records.
struct Generation {
  std::string csv;
  std::vector<std::string> names;
};

// With `addresses`, each BBS has an internet address too (INTERNET.DAT),
// whose host is among the names a visit must show only of its own.
Generation MakeGeneration(std::string_view stem, int count, bool addresses) {
  Generation g;
  g.csv = "sysop,baud,phone,bbs_name,node_id,hub_id,city,state";
  g.csv += addresses ? ",internet\n" : "\n";
  const char* words[] = {"One", "Two", "Three", "Four", "Five"};
  for (int i = 0; i < count; ++i) {
    const std::string name = std::string(stem) + " " + words[i];
    const std::string node = std::to_string(100 + i);
    g.csv += "Sam Sysop,9600,555-010-" + std::to_string(1000 + i) + "," + name + "," + node +
             "/1," + node + ",Town " + words[i] + ",TX";
    g.names.push_back(name);
    if (addresses) {
      std::string host = std::string(stem.substr(0, stem.find(' '))) + "-" + words[i] + ".example";
      for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      g.csv += ",\"INA:" + host + ",ITN:2323\"";
      g.names.push_back(host);
    }
    g.csv += "\n";
  }
  return g;
}

size_t Count(std::string_view text, std::string_view needle) {
  size_t n = 0;
  for (size_t at = text.find(needle); at != std::string_view::npos;
       at = text.find(needle, at + needle.size())) {
    ++n;
  }
  return n;
}

// Reads until `needle` has appeared `n` times in what the door sent.
bool WaitCount(PtyDoor& door, std::string_view needle, size_t n, double timeout = 8) {
  for (double waited = 0; waited < timeout; waited += 0.02) {
    if (Count(door.output, needle) >= n) return true;
    door.Drain(0.02);
  }
  return Count(door.output, needle) >= n;
}

// The ways a sysop puts a new directory in DIR's place.
enum class Way { BuildOver, RemoveAndBuild, MoveIntoPlace };

class Sysop {
 public:
  explicit Sysop(const TempDir& root) : root_(root), dir_(root.path() + "/data") {}
  const std::string& dir() const { return dir_; }

  void Replace(const Generation& g, Way way) {
    namespace fs = std::filesystem;
    switch (way) {
      case Way::BuildOver:
        Build(g, dir_);
        break;
      case Way::RemoveAndBuild:
        fs::remove_all(dir_);
        Build(g, dir_);
        break;
      case Way::MoveIntoPlace: {
        const std::string fresh = root_.path() + "/new", old = root_.path() + "/old";
        Build(g, fresh);
        fs::rename(dir_, old);
        fs::rename(fresh, dir_);
        fs::remove_all(old);
        break;
      }
    }
  }

 private:
  void Build(const Generation& g, const std::string& dir) {
    std::string err;
    ASSERT_EQ(zvldata::testing::BuildFrom(scratch_, g.csv, dir, &err), 0) << err;
  }

  const TempDir& root_;
  std::string dir_;
  TempDir scratch_;
};

class ReplacedDirectoryPty : public ::testing::TestWithParam<bool> {};

TEST_P(ReplacedDirectoryPty, EachVisitShowsTheDirectoryItBeganWith) {
  const bool addresses = GetParam();
  const Generation gens[] = {MakeGeneration("Alpha Relay", 5, addresses),
                             MakeGeneration("Bravo Hub", 3, addresses)};
  const Way ways[] = {Way::BuildOver, Way::RemoveAndBuild, Way::MoveIntoPlace};
  TempDir root, scratch;
  Sysop sysop(root);
  sysop.Replace(gens[0], Way::RemoveAndBuild);
  scratch.Write("DOOR32.SYS",
                "0\r\n-1\r\n38400\r\nTest BBS\r\n1\r\nAnn Smith\r\nAnnS\r\n50\r\n45\r\n1\r\n3\r\n");
  int current = 0;
  int replacements = 0;
  const auto replace = [&] {
    current = 1 - current;
    sysop.Replace(gens[current], ways[replacements++ % 3]);
  };

  for (int visit = 1; visit <= 3; ++visit) {
    const Generation& seen = gens[current];
    const Generation& other = gens[1 - current];
    PtyDoor door;
    ASSERT_TRUE(door.Start({"--data", sysop.dir(), scratch.path() + "/DOOR32.SYS"}));
    ASSERT_TRUE(door.WaitFor("Press Choice  (1 to 5)")) << door.screen.Dump();
    // The State list, List By BBS Name.
    door.Send("1");
    ASSERT_TRUE(door.WaitFor("Press Choice  (A to J)")) << door.screen.Dump();
    door.Send("E");
    ASSERT_TRUE(door.WaitFor("Press Choice (1 to 3)")) << door.screen.Dump();
    for (int round = 1; round <= 3; ++round) {
      const std::string what =
          "visit " + std::to_string(visit) + ", round " + std::to_string(round);
      replace();
      door.output.clear();
      door.Send("1");
      ASSERT_TRUE(WaitCount(door, "(M)enu", 1)) << what << "\n" << door.screen.Dump();
      // Again while the pager is open, then every record of the list.
      replace();
      const size_t records = seen.names.size() / (addresses ? 2 : 1);
      for (size_t shown = 2; shown <= records; ++shown) {
        door.Send("N");
        ASSERT_TRUE(WaitCount(door, "(M)enu", shown)) << what << "\n" << door.screen.Dump();
      }
      door.Send("E");
      ASSERT_TRUE(WaitCount(door, "Press Choice (1 to 3)", 1)) << what << "\n"
                                                               << door.screen.Dump();
      for (const std::string& name : seen.names) {
        EXPECT_NE(door.output.find(name), std::string::npos) << what << ": " << name;
      }
      for (const std::string& name : other.names) {
        EXPECT_EQ(door.output.find(name), std::string::npos) << what << ": " << name;
      }
      EXPECT_EQ(door.output.find("Error"), std::string::npos) << what << "\n" << door.screen.Dump();
    }
    if (visit < 3) {
      // The caller hangs up; the next caller starts at once.
      door.HangUp();
      EXPECT_EQ(door.WaitExit(4), 3) << "visit " << visit;
    } else {
      door.Send("3");
      ASSERT_TRUE(door.WaitFor("Press Choice  (A to J)")) << door.screen.Dump();
      door.Send("J");
      ASSERT_TRUE(door.WaitFor("Press Choice  (1 to 5)")) << door.screen.Dump();
      door.Send("5");
      ASSERT_TRUE(door.WaitFor("Press (Y) or (N)")) << door.screen.Dump();
      door.Send("Y");
      EXPECT_EQ(door.WaitExit(8), 0) << door.screen.Dump();
    }
    // The next visit begins with the other directory.
    replace();
  }
}

// The same with INTERNET.DAT in every generation: the address file is held
// with the others, and never mixes two of them.
INSTANTIATE_TEST_SUITE_P(Addresses, ReplacedDirectoryPty, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "WithAddresses" : "WithoutAddresses");
});

}  // namespace
}  // namespace zvl
