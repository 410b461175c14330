// The README's screen pictures are the door's own screens: the door runs on
// the sample directory for a caller from a DOOR32.SYS, and each picture must
// be the emulator's screen row for row. ZVL_UPDATE_README=1 rewrites the
// pictures from the door instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kit/drop_file.h"
#include "tests/support/door_harness.h"
#include "zvldata/app/app.h"
#include "zvldata/commands/build_command.h"

namespace zvl {
namespace {

using testing::DoorHarness;
using testing::ReadFileBytes;
using testing::TempDir;

const std::string kReadme = ZVL_SOURCE_DIR "/README.md";

// The DOOR32.SYS the README describes the pictures with.
constexpr const char* kDoor32 =
    "0\r\n0\r\n38400\r\nCobalt Station BBS\r\n1\r\nAnn Smith\r\nann\r\n50\r\n45\r\n1\r\n1\r\n";

// Where a picture's directory comes from: the sample CSV, or the sample
// nodelist imported, whose entries carry internet flags.
enum class Sample { Csv, Nodelist };

// The screen once the door has shown what `keys` lead to and the caller has
// hung up: rows up to the last that is not empty, one a line.
std::string ScreenAfter(const std::vector<std::string>& keys, Sample sample) {
  TempDir scratch;
  scratch.Write("DOOR32.SYS", kDoor32);
  DropFile drop;
  std::string err;
  EXPECT_TRUE(LoadDropFile(scratch.path() + "/DOOR32.SYS", drop, err)) << err;
  DoorHarness h(drop.caller);
  std::ostringstream out, errors;
  if (sample == Sample::Csv) {
    EXPECT_EQ(zvldata::RunBuild(ZVL_SOURCE_DIR "/sample/nodes.csv", h.dir.path(), out, errors), 0)
        << errors.str();
  } else {
    EXPECT_EQ(zvldata::RunZvldata({"import", ZVL_SOURCE_DIR "/sample/zvlnet.351", h.dir.path()},
                                  out, errors),
              0)
        << errors.str();
  }
  // Keys from the main menu on, after the title's three seconds.
  h.channel.At(5.0, "");
  for (const std::string& k : keys) h.Keys(k);
  h.channel.HangUpAt(h.channel.LastEventTime() + 5.0);
  EXPECT_EQ(h.Run(), kExitCallerGone);
  std::vector<std::string> rows;
  for (int r = 1; r <= h.screen.rows(); ++r) rows.push_back(h.screen.Row(r));
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

// Where the fenced block after `<!-- screen: NAME -->` holds its text.
struct Block {
  size_t begin = std::string::npos;  // first byte of the text
  size_t end = std::string::npos;    // the closing fence
};

Block FindBlock(const std::string& readme, const std::string& name) {
  Block block;
  const size_t marker = readme.find("<!-- screen: " + name + " -->");
  if (marker == std::string::npos) return block;
  const size_t fence = readme.find("```text\n", marker);
  if (fence == std::string::npos) return block;
  block.begin = fence + 8;
  block.end = readme.find("```\n", block.begin);
  return block;
}

TEST(ReadmeScreens, PicturesAreTheDoorsScreens) {
  const struct {
    const char* name;
    std::vector<std::string> keys;
    Sample sample;
  } pictures[] = {
      {"main-menu", {}, Sample::Csv},
      // State List, List By City, Pick A Specific City, "turn key".
      {"state-record", {"1", "b", "2", "t", "u", "r", "n", " ", "k", "e", "y", "\r"}, Sample::Csv},
      // The sample nodelist: State List, List By Node ID, "1/120".
      {"state-record-internet", {"1", "d", "2", "1", "/", "1", "2", "0", "\r"}, Sample::Nodelist},
  };
  std::string readme = ReadFileBytes(kReadme);
  ASSERT_FALSE(readme.empty());
  const bool update = std::getenv("ZVL_UPDATE_README") != nullptr;
  for (const auto& p : pictures) {
    const std::string screen = ScreenAfter(p.keys, p.sample);
    const Block block = FindBlock(readme, p.name);
    ASSERT_NE(block.end, std::string::npos) << "no picture marked " << p.name << " in README.md";
    if (update) {
      readme.replace(block.begin, block.end - block.begin, screen);
    } else {
      EXPECT_EQ(readme.substr(block.begin, block.end - block.begin), screen)
          << p.name << ": the README's picture is not the door's screen (run the test with "
          << "ZVL_UPDATE_README=1 to redraw it)";
    }
  }
  if (update) std::ofstream(kReadme, std::ios::binary) << readme;
}

}  // namespace
}  // namespace zvl
