// A BBS folder holding one drop file in two letter cases (an old copy left
// beside the new one): the door reads the name as the documentation writes
// it, upper case, wherever the name is matched loosely.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/drop_file.h"
#include "tests/support/temp_dir.h"

namespace zvl {
namespace {

TEST(DropFileCase, TheDocumentedNameWinsOverAnotherCase) {
  const struct {
    std::vector<std::string> names;
    std::string given;  // after the folder; empty: the folder itself
    std::string chosen;
  } cases[] = {
      {{"door32.sys", "DOOR32.SYS"}, "", "DOOR32.SYS"},
      {{"Door32.Sys", "door32.sys", "DOOR32.SYS"}, "", "DOOR32.SYS"},
      {{"door.sys", "DOOR.SYS"}, "", "DOOR.SYS"},
      {{"dorinfo1.def", "DORINFO1.DEF"}, "", "DORINFO1.DEF"},
      {{"dorinfo2.def", "DORINFO2.DEF", "DORINFO1.DEF"}, "", "DORINFO2.DEF"},
      // Named in a third case that is not there.
      {{"door32.sys", "DOOR32.SYS"}, "/Door32.Sys", "DOOR32.SYS"},
      // Named as it is there: that one, whatever else is beside it.
      {{"door32.sys", "DOOR32.SYS"}, "/door32.sys", "door32.sys"},
  };
  for (const auto& c : cases) {
    testing::TempDir dir;
    for (const std::string& name : c.names) dir.Write(name, "x\n");
    std::string file, err;
    DropKind kind;
    ASSERT_TRUE(FindDropFile(dir.path() + c.given, file, kind, err)) << err;
    EXPECT_EQ(file, dir.path() + "/" + c.chosen) << ::testing::PrintToString(c.names) << c.given;
  }
}

}  // namespace
}  // namespace zvl
