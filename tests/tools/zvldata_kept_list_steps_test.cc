// The list update keeps in the mailer's folder, on the real program through
// the preloaded fault shim: each file step failing, or the process killed
// there, in turn; and the folder's owner swapping a name for a link to a
// file of root's at the moment between two steps.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/tools/fault_shim_env.h"
#include "tests/tools/update_fixture.h"
#include "tests/tools/zvldata_fixture.h"
#include "tests/tools/zvldata_program.h"

namespace zvldata {
namespace {

namespace fs = std::filesystem;
using testing::DiffOf;
using testing::ListOfDay;
using testing::ReadDir;
using testing::ShimFault;
using zvl::testing::ReadFileBytes;
using zvl::testing::TempDir;

const std::string kList351 = ListOfDay(351, testing::kWeek1);
const std::string kList358 = ListOfDay(358, testing::Week2());

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

struct ZvldataKeptListSteps : ::testing::Test {
  TempDir scratch;
  const std::string nl = scratch.path() + "/nodelists";
  const std::string dir = scratch.path() + "/data";
  // The hidden name this run's list is written under, as the shell the
  // shim starts sees it ($PPID is zvldata).
  const std::string temporary = nl + "/.NODELIST.358.zvldata-";

  ZvldataKeptListSteps() {
    fs::create_directory(nl);
    scratch.Write("nodelists/NODELIST.351", kList351);
    scratch.Write("nodelists/NODEDIFF.358", DiffOf(kList351, kList358));
  }
  testing::ProgramRan Update(const std::vector<std::string>& env = {}) const {
    return testing::RunZvldataProgram({{"update", nl, dir}, env});
  }
  // The list, where there is one, is the whole list and a file of its own.
  void ExpectNoListOrTheWholeOne() const {
    const std::string kept = nl + "/NODELIST.358";
    if (!fs::exists(fs::symlink_status(kept))) return;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(kept)));
    EXPECT_EQ(ReadFileBytes(kept), kList358);
  }
};

const std::vector<std::string> kCleanEntries = {"NODEDIFF.358", "NODELIST.351", "NODELIST.358"};

TEST_F(ZvldataKeptListSteps, EachStepFailingOrKilledKeepsNoListOrTheWholeOne) {
  struct Step {
    const char* call;
    int error;
  };
  // EPERM and EOPNOTSUPP on link are a file system without hard links: the
  // list is then moved into place instead.
  const Step steps[] = {{"open", EACCES}, {"write", ENOSPC}, {"fsync", EIO},       {"close", EIO},
                        {"link", EIO},    {"link", EPERM},   {"link", EOPNOTSUPP}, {"unlink", EIO}};
  const std::string count = scratch.path() + "/count";
  std::map<std::string, std::string> cleanDir;
  for (const Step& step : steps) {
    // How many of this call a clean run makes on the hidden file.
    fs::remove_all(dir);
    fs::remove(nl + "/NODELIST.358");
    ShimFault counting{step.call};
    counting.countFile = count;
    ASSERT_EQ(Update(testing::FaultShimEnv(temporary, counting)).status, 0);
    if (cleanDir.empty()) cleanDir = ReadDir(dir);
    const long calls = std::stol(ReadFileBytes(count));
    ASSERT_GE(calls, 1) << step.call;
    for (long at = 1; at <= calls; ++at) {
      for (const bool kill : {false, true}) {
        SCOPED_TRACE(std::string(step.call) + " " + std::to_string(at) + ": " +
                     (kill ? "killed" : std::strerror(step.error)));
        fs::remove_all(dir);
        fs::remove(nl + "/NODELIST.358");
        ShimFault fault{step.call, at, step.error, kill};
        const testing::ProgramRan ran = Update(testing::FaultShimEnv(temporary, fault));
        ExpectNoListOrTheWholeOne();
        if (ran.status == 0) {
          // Only the last removal of the hidden name may fail unseen; the
          // next run removes what it left.
          EXPECT_EQ(ReadDir(dir), cleanDir);
        } else if (!kill) {
          EXPECT_EQ(ran.status, 1) << ran.err;
          EXPECT_NE(ran.err.find("nothing written to " + dir), std::string::npos) << ran.err;
          // The name the sysop looks for, never the hidden one.
          EXPECT_EQ(ran.err.find(".zvldata-"), std::string::npos) << ran.err;
          EXPECT_FALSE(fs::exists(dir));
        }
        // A refused link is no failure: the move keeps the list.
        if (std::string(step.call) == "link" && step.error != EIO && !kill) {
          EXPECT_EQ(ran.status, 0) << ran.err;
        }
        const testing::ProgramRan next = Update();
        ASSERT_EQ(next.status, 0) << next.err;
        EXPECT_EQ(Entries(nl), kCleanEntries);
        EXPECT_EQ(ReadFileBytes(nl + "/NODELIST.358"), kList358);
        EXPECT_EQ(ReadDir(dir), cleanDir);
      }
    }
  }
}

// A file of root's in a folder of root's, that no run in NLDIR may touch.
struct RootsFile {
  explicit RootsFile(const std::string& folder) : folder(folder) {
    fs::create_directory(folder);
    ::chmod(folder.c_str(), 0700);
    std::ofstream(file) << "root:*:20228:0:99999:7:::\n";
    ::chmod(file.c_str(), 0600);
  }
  void ExpectUntouched() const {
    struct stat st {};
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    ASSERT_EQ(::lstat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(ReadFileBytes(file), "root:*:20228:0:99999:7:::\n");
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"shadow"});
  }
  std::string folder;
  std::string file = folder + "/shadow";
};

TEST_F(ZvldataKeptListSteps, ANameSwappedForALinkBetweenTwoStepsNeverReachesRootsFile) {
  const RootsFile roots(scratch.path() + "/roots");
  const std::string own = temporary + "$PPID";
  const std::string toRoots = "ln -s " + roots.file + " ";
  const std::string swapOwn = "mv " + own + " " + scratch.path() + "/away && " + toRoots + own;
  struct Race {
    const char* when;
    const char* call;  // the moment: just before this step on the hidden name
    std::string command;
    int status;
    std::string said;
    bool theirLink = false;  // the name the list would have holds their link
  };
  const Race races[] = {
      {"before the hidden file is made", "open", toRoots + own, 1,
       nl + "/NODELIST.358: cannot write: File exists"},
      {"before it is synced", "fsync", swapOwn, 1,
       nl + "/NODELIST.358: cannot write: it was moved while it was written"},
      {"before it is linked to its name", "link", swapOwn, 1,
       nl + "/NODELIST.358: cannot write: it was moved while it was written"},
      {"the list's own name, before the link", "link", toRoots + nl + "/NODELIST.358", 1,
       nl + "/NODELIST.358 is there already (", true},
      {"before the hidden name goes", "unlink", swapOwn, 0, ""},
  };
  for (const Race& race : races) {
    SCOPED_TRACE(race.when);
    fs::remove_all(dir);
    fs::remove_all(scratch.path() + "/away");
    for (const std::string& name : Entries(nl)) {
      if (name != "NODELIST.351" && name != "NODEDIFF.358") fs::remove(nl + "/" + name);
    }
    std::vector<std::string> env = testing::FaultShimEnv(temporary, {race.call, 1});
    env.push_back("ZVL_FAULT_RUN=" + race.command);
    const testing::ProgramRan ran = Update(env);
    EXPECT_EQ(ran.status, race.status) << ran.err;
    if (!race.said.empty()) {
      EXPECT_NE(ran.err.find(race.said), std::string::npos) << ran.err;
    }
    roots.ExpectUntouched();
    if (!race.theirLink) ExpectNoListOrTheWholeOne();
    // Nothing of root's is named or shown either.
    EXPECT_EQ(ran.err.find("root:"), std::string::npos) << ran.err;
  }
}

}  // namespace
}  // namespace zvldata
