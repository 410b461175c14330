// The guide's copy of zvldata --help is what zvldata prints, on an
// 80-column terminal.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/tools/zvldata_program.h"

namespace zvldata {
namespace {

// The text block under the heading "## zvldata usage" of the data chapter.
std::string GuideCopyOfHelp() {
  const std::string guide = zvl::testing::ReadFileBytes(ZVL_SOURCE_DIR "/doc/data.md");
  const size_t heading = guide.find("\n## zvldata usage\n");
  if (heading == std::string::npos) return "";
  const std::string open = "```text\n";
  const size_t start = guide.find(open, heading);
  if (start == std::string::npos) return "";
  const size_t end = guide.find("\n```\n", start);
  return end == std::string::npos
             ? ""
             : guide.substr(start + open.size(), end + 1 - start - open.size());
}

TEST(GuideHelp, ZvldataHelpIsTheGuidesCopyInEightyColumns) {
  const auto ran = testing::RunZvldataProgram({{"--help"}});
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.err, "");
  EXPECT_EQ(ran.out, GuideCopyOfHelp());
  std::istringstream lines(ran.out);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LT(line.size(), 80u) << line;
  }
}

}  // namespace
}  // namespace zvldata
