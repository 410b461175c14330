// update keeps the list its nodediffs made in NLDIR under the list's own
// name, never over a file there: a file of those bytes is the same list,
// any other is refused with DIR untouched, whether it was there before the
// run or appeared during it (another update of the same folder).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/tools/fault_shim_env.h"
#include "tests/tools/update_fixture.h"
#include "tests/tools/zvldata_fixture.h"
#include "tests/tools/zvldata_program.h"
#include "zvldata/steps/exit_status.h"

namespace zvldata {
namespace {

using testing::DiffOf;
using testing::Folders;
using testing::ListOfDay;
using testing::Outcome;
using testing::ReadDir;
using testing::Zvldata;
using zvl::testing::ReadFileBytes;
using zvl::testing::TempDir;

const std::string kList351 = ListOfDay(351, testing::kWeek1);
const std::string kList358 = ListOfDay(358, testing::Week2());
// Last year's list of day 358: another list under the name update keeps.
const std::string kLastYears358 = ListOfDay(358, testing::Week3());

std::map<std::string, std::string> ImportOf(const std::string& list) {
  TempDir scratch;
  scratch.Write("LIST", list);
  const Outcome r = Zvldata({"import", scratch.path() + "/LIST", scratch.path() + "/data"});
  EXPECT_EQ(r.status, 0) << r.err;
  return ReadDir(scratch.path() + "/data");
}

// `age` as the message gives it: the sysop learns whether it is last year's.
std::string Refusal(const Folders& f, const std::string& age) {
  return "zvldata: " + f.nl + "/NODELIST.358 is there already (" + age +
         ") and is not the list the nodediffs make; it is left as it is: move it away if it is "
         "an old one, and run the update again\nzvldata: nothing written to " +
         f.dir + "\n";
}

TEST(KeptList, AFileThereBeforeTheRun) {
  for (const bool same : {true, false}) {
    SCOPED_TRACE(same ? "the same bytes" : "other bytes");
    Folders f;
    f.PutWeeks351And358();
    const std::string there = same ? kList358 : kLastYears358;
    f.Put("NODELIST.358", there);
    // A year old, so the run does not take it for this week's newest list.
    using Days = std::chrono::duration<int, std::ratio<86400>>;
    std::filesystem::last_write_time(f.nl + "/NODELIST.358",
                                     std::filesystem::file_time_type::clock::now() - Days(364));
    const Outcome r = f.Update();
    EXPECT_EQ(ReadFileBytes(f.nl + "/NODELIST.358"), there);
    if (same) {
      ASSERT_EQ(r.status, kExitOk) << r.err;
      EXPECT_EQ(r.out.find("written from"), std::string::npos) << r.out;
      EXPECT_EQ(ReadDir(f.dir), ImportOf(kList358));
    } else {
      EXPECT_EQ(r.status, kExitRefused);
      EXPECT_EQ(r.err, Refusal(f, "364 days old"));
      EXPECT_FALSE(std::filesystem::exists(f.dir));
    }
  }
}

// The list appears at its name just before this run puts its own there:
// before the link, or on a file system without hard links (the link
// refused with EPERM), before the move it takes instead.
TEST(KeptList, AFileThatAppearsDuringTheRun) {
  for (const bool hardLinks : {true, false}) {
    for (const bool same : {true, false}) {
      SCOPED_TRACE(same ? "the same bytes" : "other bytes");
      SCOPED_TRACE(hardLinks ? "hard links" : "no hard links");
      Folders f;
      f.PutWeeks351And358();
      const std::string path = f.nl + "/NODELIST.358";
      const std::string bytes = same ? kList358 : kLastYears358;
      f.scratch.Write("appears", bytes);
      const std::string hidden = f.nl + "/.NODELIST.358.zvldata-";
      std::vector<std::string> env = testing::FaultShimEnv(
          hidden, hardLinks ? testing::ShimFault{} : testing::ShimFault{"link", 1, EPERM});
      env.push_back("ZVL_FAULT_RUN=cp " + f.scratch.path() + "/appears " + path);
      env.emplace_back(hardLinks ? "ZVL_FAULT_RUN_CALL=link" : "ZVL_FAULT_RUN_CALL=renameat2");
      const testing::ProgramRan r = testing::RunZvldataProgram({{"update", f.nl, f.dir}, env});
      EXPECT_EQ(ReadFileBytes(path), bytes);
      EXPECT_EQ(r.err.find("File exists"), std::string::npos) << r.err;
      // Only the list itself, no temporary file beside it.
      std::vector<std::string> names;
      for (const auto& e : std::filesystem::directory_iterator(f.nl)) {
        names.push_back(e.path().filename().string());
      }
      std::sort(names.begin(), names.end());
      EXPECT_EQ(names, (std::vector<std::string>{"NODEDIFF.358", "NODELIST.351", "NODELIST.358"}));
      if (same) {
        ASSERT_EQ(r.status, kExitOk) << r.err;
        EXPECT_EQ(r.out.find("written from"), std::string::npos) << r.out;
        EXPECT_EQ(ReadDir(f.dir), ImportOf(kList358));
      } else {
        EXPECT_EQ(r.status, kExitRefused);
        EXPECT_EQ(r.err, Refusal(f, "0 minutes old"));
        EXPECT_FALSE(std::filesystem::exists(f.dir));
      }
    }
  }
}

// The file found at the kept list's name is read through NLDIR's
// descriptor as what it is when opened: one swapped, between the look and
// the open, for a FIFO (which blocked the run) or for a link to a copy of
// the list (which was read through) is not the list.
TEST(KeptList, AFileSwappedAsItIsOpenedIsNotTheList) {
  for (const char* swap : {"mkfifo", "ln -s"}) {
    SCOPED_TRACE(swap);
    Folders f;
    f.PutWeeks351And358();
    const std::string path = f.nl + "/NODELIST.358";
    f.Put("NODELIST.358", kList358);
    f.scratch.Write("copy", kList358);
    using Days = std::chrono::duration<int, std::ratio<86400>>;
    std::filesystem::last_write_time(path,
                                     std::filesystem::file_time_type::clock::now() - Days(364));
    const std::string into = std::string(swap) == "mkfifo"
                                 ? "mkfifo " + path
                                 : "ln -s " + f.scratch.path() + "/copy " + path;
    // At the first open of that name: the run looks at it, then opens it.
    std::vector<std::string> env = testing::FaultShimEnv(path, {"open", 1});
    env.push_back("ZVL_FAULT_RUN=rm " + path + " && " + into);
    const testing::ProgramRan r = testing::RunZvldataProgram({{"update", f.nl, f.dir}, env});
    EXPECT_EQ(r.status, kExitRefused);
    EXPECT_EQ(r.err, Refusal(f, "364 days old"));
    EXPECT_FALSE(std::filesystem::exists(f.dir));
  }
}

}  // namespace
}  // namespace zvldata
