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
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/update_fixture.h"
#include "tests/tools/zvldata_fixture.h"
#include "zvldata/commands/update_command.h"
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

std::string Refusal(const Folders& f) {
  return "zvldata: " + f.nl +
         "/NODELIST.358 is there already and is not the list the nodediffs make; it is left as "
         "it is\nzvldata: nothing written to " +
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
      EXPECT_EQ(r.err, Refusal(f));
      EXPECT_FALSE(std::filesystem::exists(f.dir));
    }
  }
}

// The list appears at its name just before this run puts its own there:
// before the link, or, with `linkError`, on a file system without hard
// links, before the rename it takes instead.
struct AnotherRunFirst : NewFileCalls {
  std::string path, bytes;
  int linkError = 0;
  void Appear(const char* to) const {
    if (to == path) std::ofstream(path, std::ios::binary) << bytes;
  }
  int Link(const char* from, const char* to) override {
    if (linkError != 0) {
      errno = linkError;
      return -1;
    }
    Appear(to);
    return NewFileCalls::Link(from, to);
  }
  int Rename(const char* from, const char* to) override {
    Appear(to);
    return NewFileCalls::Rename(from, to);
  }
};

TEST(KeptList, AFileThatAppearsDuringTheRun) {
  for (const int linkError : {0, EPERM}) {
    for (const bool same : {true, false}) {
      SCOPED_TRACE(same ? "the same bytes" : "other bytes");
      SCOPED_TRACE(linkError != 0 ? "no hard links" : "hard links");
      Folders f;
      f.PutWeeks351And358();
      AnotherRunFirst calls;
      calls.path = f.nl + "/NODELIST.358";
      calls.bytes = same ? kList358 : kLastYears358;
      calls.linkError = linkError;
      UpdateOptions options;
      options.nlDir = f.nl;
      options.dir = f.dir;
      options.newFileCalls = &calls;
      std::ostringstream out, err;
      const int status = RunUpdate(options, out, err);
      EXPECT_EQ(ReadFileBytes(calls.path), calls.bytes);
      EXPECT_EQ(err.str().find("File exists"), std::string::npos) << err.str();
      // Only the list itself, no temporary file beside it.
      std::vector<std::string> names;
      for (const auto& e : std::filesystem::directory_iterator(f.nl)) {
        names.push_back(e.path().filename().string());
      }
      std::sort(names.begin(), names.end());
      EXPECT_EQ(names, (std::vector<std::string>{"NODEDIFF.358", "NODELIST.351", "NODELIST.358"}));
      if (same) {
        ASSERT_EQ(status, kExitOk) << err.str();
        EXPECT_EQ(out.str().find("written from"), std::string::npos) << out.str();
        EXPECT_EQ(ReadDir(f.dir), ImportOf(kList358));
      } else {
        EXPECT_EQ(status, kExitRefused);
        EXPECT_EQ(err.str(), Refusal(f));
        EXPECT_FALSE(std::filesystem::exists(f.dir));
      }
    }
  }
}

}  // namespace
}  // namespace zvldata
