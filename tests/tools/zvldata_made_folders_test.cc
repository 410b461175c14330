// The folders zvldata makes above a new DIR, on the real program: one of
// them swapped for a link to a folder of root's at the moment between two
// steps (through the fault shim) is refused, never followed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/tools/fault_shim_env.h"
#include "tests/tools/zvldata_fixture.h"
#include "tests/tools/zvldata_program.h"

namespace zvldata {
namespace {

namespace fs = std::filesystem;
using zvl::testing::TempDir;

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    names.push_back(e.path().lexically_relative(folder));
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ZvldataMadeFolders, OneSwappedForALinkMidwayLeavesWhatTheLinkLeadsTo) {
  struct Race {
    const char* when;
    const char* call;  // the moment: just before this step
    std::string under;
    std::string said;
  };
  TempDir scratch;
  const std::string bbs = scratch.path() + "/bbs", roots = scratch.path() + "/roots";
  const std::string dir = bbs + "/a/b/data";
  const Race races[] = {
      // Just made, not opened yet: the open refuses the link.
      {"before the folder made is opened", "open", bbs + "/a",
       "zvldata: " + bbs + "/a: Not a directory"},
      // Already open: what is made next goes into the folder moved away,
      // and DIR's path, which now leads through the link, is not made.
      {"before the next folder is made in it", "mkdir", bbs + "/a/b", "zvldata: " + dir + ": "},
  };
  scratch.Write("fixture.csv", testing::kFixtureCsv);
  for (const Race& race : races) {
    SCOPED_TRACE(race.when);
    fs::remove_all(bbs);
    fs::remove_all(roots);
    fs::remove_all(scratch.path() + "/away");
    fs::create_directory(bbs);
    fs::create_directory(roots);
    ::chmod(roots.c_str(), 0700);
    scratch.Write("roots/shadow", "root's\n");
    std::vector<std::string> env = testing::FaultShimEnv(race.under, {race.call, 1});
    env.push_back("ZVL_FAULT_RUN=mv " + bbs + "/a " + scratch.path() + "/away && ln -s " + roots +
                  " " + bbs + "/a");
    const testing::ProgramRan ran =
        testing::RunZvldataProgram({{"build", scratch.path() + "/fixture.csv", dir}, env});
    EXPECT_EQ(ran.status, 1) << ran.err;
    EXPECT_EQ(ran.err.rfind(race.said, 0), 0u) << ran.err;
    EXPECT_EQ(Entries(roots), std::vector<std::string>{"shadow"});
    struct stat st {};
    ASSERT_EQ(::stat(roots.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(zvl::testing::ReadFileBytes(roots + "/shadow"), "root's\n");
  }
}

// A folder made above DIR moved away and a link put in its place that
// leads to a folder of root's holding the next name: DIR's path now leads
// there, and nothing is made or written in it.
TEST(ZvldataMadeFolders, OneSwappedForALinkToWhereTheRestIsThereLeavesItAlone) {
  TempDir scratch;
  const std::string bbs = scratch.path() + "/bbs", roots = scratch.path() + "/roots";
  const std::string dir = bbs + "/a/b/data";
  fs::create_directory(bbs);
  fs::create_directories(roots + "/b");
  ::chmod(roots.c_str(), 0700);
  scratch.Write("roots/b/shadow", "root's\n");
  scratch.Write("fixture.csv", testing::kFixtureCsv);
  // Once b is made in a: a goes, and the link leads to roots, which has a b.
  std::vector<std::string> env = testing::FaultShimEnv(bbs + "/a/b", {"mkdir", 1});
  env.push_back("ZVL_FAULT_RUN=mv " + bbs + "/a " + scratch.path() + "/away && ln -s " + roots +
                " " + bbs + "/a");
  const testing::ProgramRan ran =
      testing::RunZvldataProgram({{"build", scratch.path() + "/fixture.csv", dir}, env});
  EXPECT_EQ(ran.status, 1) << ran.err;
  EXPECT_EQ(ran.err.rfind("zvldata: " + dir + ": ", 0), 0u) << ran.err;
  EXPECT_EQ(Entries(roots), (std::vector<std::string>{"b", "b/shadow"}));
  EXPECT_EQ(zvl::testing::ReadFileBytes(roots + "/b/shadow"), "root's\n");
}

TEST(ZvldataMadeFolders, AFileInTheWayIsNamed) {
  TempDir scratch;
  scratch.Write("fixture.csv", testing::kFixtureCsv);
  fs::create_directory(scratch.path() + "/bbs");
  scratch.Write("bbs/a", "a file\n");
  for (const char* dir : {"/bbs/a/data", "/bbs/a/b/data"}) {
    const testing::ProgramRan ran = testing::RunZvldataProgram(
        {{"build", scratch.path() + "/fixture.csv", scratch.path() + dir}});
    EXPECT_EQ(ran.status, 1) << ran.err;
    EXPECT_EQ(ran.err.rfind("zvldata: " + scratch.path() + "/bbs/a: not a directory", 0), 0u)
        << ran.err;
  }
}

}  // namespace
}  // namespace zvldata
