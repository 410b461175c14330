// The store's steps as a sysop sees them on the real program: the folders
// a build makes above DIR, what a stopped run left beside DIR, the lock
// between runs, and update keeping its list where hard links fail.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/tools/fault_shim_env.h"
#include "tests/tools/update_fixture.h"
#include "tests/tools/zvldata_fixture.h"
#include "tests/tools/zvldata_program.h"

namespace zvldata {
namespace {

namespace fs = std::filesystem;
using testing::FaultShimEnv;
using testing::ProgramRan;
using testing::ShimFault;
using zvl::testing::ReadFileBytes;
using zvl::testing::TempDir;

// A file as listings show it: its name, '=', its bytes (their size and a
// hash when they are many).
std::string Shown(const std::string& name, const std::string& bytes) {
  if (bytes.size() <= 40) return name + "=" + bytes;
  return name + "=" + std::to_string(bytes.size()) + " bytes #" +
         std::to_string(std::hash<std::string>{}(bytes));
}

// The entries under `folder`, sorted: a folder's name with a trailing '/'.
std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    const std::string rel = it->path().lexically_relative(folder).string();
    names.push_back(it->is_directory() ? rel + "/" : Shown(rel, ReadFileBytes(it->path())));
  }
  std::sort(names.begin(), names.end());
  return names;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

class ZvldataStore : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::canonical(scratch.path()).string();
    bbs = root + "/bbs";
    fs::create_directory(bbs);
    scratch.Write("old.csv", testing::kFixtureCsv);
    oldCsv = root + "/old.csv";
    newCsv = ZVL_SOURCE_DIR "/sample/nodes.csv";
    std::ostringstream o, e;
    ASSERT_EQ(RunBuild(newCsv, root + "/ref", o, e), 0) << e.str();
    newData = Listing(root + "/ref");
  }

  ProgramRan Run(const std::vector<std::string>& args, std::vector<std::string> env = {},
                 mode_t mask = 022) const {
    return testing::RunZvldataProgram({.args = args, .env = std::move(env), .umask = mask});
  }

  // DIR's listing with the sysop's `extra` entries among the data files.
  std::vector<std::string> NewDataWith(std::vector<std::string> extra) const {
    extra.insert(extra.end(), newData.begin(), newData.end());
    std::sort(extra.begin(), extra.end());
    return extra;
  }

  TempDir scratch;
  std::string root, bbs, oldCsv, newCsv;
  std::vector<std::string> newData;
};

// Each folder made above DIR is one the BBS's user can pass through as far
// as the umask lets it, and is named.
TEST_F(ZvldataStore, FoldersMadeAboveDirFollowTheUmask) {
  for (const mode_t mask : {022, 002, 027, 077}) {
    SCOPED_TRACE(mask);
    fs::remove_all(bbs + "/a");
    const std::string dir = bbs + "/a/b/data";
    const ProgramRan ran = Run({"build", newCsv, dir}, {}, mask);
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out, "zvldata: created " + bbs + "/a\nzvldata: created " + bbs +
                           "/a/b\nzvldata: created " + dir + "\nzvldata: 400 BBSes written to " +
                           dir + "\n");
    for (const std::string& folder : {bbs + "/a", bbs + "/a/b", dir}) {
      EXPECT_EQ(ModeOf(folder), 0777 & ~mask) << folder;
    }
  }
}

TEST_F(ZvldataStore, AFolderAboveThatCannotBeMadeIsNamed) {
  const std::string dir = bbs + "/a/b/data";
  // A file where a folder should be.
  scratch.Write("bbs/a", "not a folder");
  ProgramRan ran = Run({"build", newCsv, dir});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.err, "zvldata: " + bbs + "/a: not a directory; nothing changed in " + dir + "\n");
  fs::remove(bbs + "/a");
  // The second folder cannot be made: the first goes again.
  ran = Run({"build", newCsv, dir}, FaultShimEnv(bbs, {.call = "mkdir", .at = 2, .error = EACCES}));
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.err, "zvldata: " + bbs + "/a/b: Permission denied; nothing changed in " + dir +
                         "\nzvldata: removed " + bbs + "/a again, made for this run\n");
  EXPECT_EQ(Listing(bbs), std::vector<std::string>{});
}

// With DIR missing, only an old generation a stopped run left is put back;
// the new folder of a first build killed half-way never is.
TEST_F(ZvldataStore, OnlyAnOldGenerationIsPutBackAsDir) {
  const std::string dir = bbs + "/data";
  for (const std::string kind : {"new", "old"}) {
    SCOPED_TRACE(kind);
    fs::remove_all(bbs);
    fs::create_directory(bbs);
    const std::string left = bbs + "/.data.zvldata-" + kind + "-999999";
    fs::create_directory(left);
    scratch.Write("bbs/.data.zvldata-" + kind + "-999999/STATE.DAT", "half a rec");
    // This run stops at its first step of its own, after the clean-up.
    const ProgramRan ran =
        Run({"build", newCsv, dir}, FaultShimEnv(bbs, {.call = "mkdir", .at = 1, .error = EACCES}));
    EXPECT_EQ(ran.status, 1);
    const std::string back =
        "zvldata: " + dir + " was missing after a stopped run; its old directory is back\n";
    if (kind == "new") {
      EXPECT_EQ(ran.out, "");
      EXPECT_EQ(Listing(bbs), std::vector<std::string>{});
    } else {
      EXPECT_EQ(ran.out, back);
      EXPECT_EQ(Listing(bbs), (std::vector<std::string>{"data/", "data/STATE.DAT=half a rec"}));
    }
  }
}

// The old generation a stopped run left still holds the sysop's files as
// they were; what the sysop changed in DIR since stays.
TEST_F(ZvldataStore, TheOldGenerationNeverOverwritesTheSysopsNewerFile) {
  const std::string dir = bbs + "/data";
  ASSERT_EQ(Run({"build", oldCsv, dir}).status, 0);
  scratch.Write("bbs/data/notes.txt", "edited since");
  const std::string left = bbs + "/.data.zvldata-new-999999";
  fs::create_directories(left + "/keep");
  scratch.Write("bbs/.data.zvldata-new-999999/notes.txt", "as it was");
  scratch.Write("bbs/.data.zvldata-new-999999/only-there.txt", "missing from DIR");
  scratch.Write("bbs/.data.zvldata-new-999999/keep/inner.txt", "inner");
  scratch.Write("bbs/.data.zvldata-new-999999/STATE.DAT", "an old generation's");
  const ProgramRan ran = Run({"build", newCsv, dir});
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(Listing(dir), NewDataWith({"notes.txt=edited since", "only-there.txt=missing from DIR",
                                       "keep/", "keep/inner.txt=inner"}));
  EXPECT_FALSE(fs::exists(left));
}

// Waits until a process is blocked on the flock of the file `fd` names.
bool SomeoneWaitsOn(int fd) {
  struct stat held {};
  if (::fstat(fd, &held) != 0) return false;
  const std::string inode = ":" + std::to_string(held.st_ino) + " ";
  for (int i = 0; i < 1000; ++i) {
    std::istringstream locks(ReadFileBytes("/proc/locks"));
    for (std::string line; std::getline(locks, line);) {
      if (line.find("-> FLOCK") != std::string::npos && line.find(inode) != std::string::npos) {
        return true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Three runs: the first lets go (removing its lock file) just as a third
// arrives and makes a fresh one. The second, which waited on the first's
// file, must wait again for the third, not write beside it.
TEST_F(ZvldataStore, ARunThatWaitedOnARemovedLockFileWaitsForTheNext) {
  const std::string dir = bbs + "/data";
  ASSERT_EQ(Run({"build", oldCsv, dir}).status, 0);
  const std::vector<std::string> before = Listing(dir);
  const std::string lockPath = bbs + "/.data.zvldata-lock";
  const int first = ::open(lockPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0444);
  ASSERT_EQ(::flock(first, LOCK_EX), 0);
  std::optional<ProgramRan> second;
  std::thread run([&] { second = Run({"build", newCsv, dir}); });
  ASSERT_TRUE(SomeoneWaitsOn(first));
  ASSERT_EQ(::unlink(lockPath.c_str()), 0);
  const int third = ::open(lockPath.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
  ASSERT_EQ(::flock(third, LOCK_EX), 0);
  ::close(first);
  EXPECT_TRUE(SomeoneWaitsOn(third));
  EXPECT_EQ(Listing(dir), before);
  ::unlink(lockPath.c_str());
  ::close(third);
  run.join();
  EXPECT_EQ(second->status, 0) << second->err;
  EXPECT_EQ(Listing(dir), newData);
  EXPECT_FALSE(fs::exists(lockPath));
}

// A lock file a killed run left, removed by the next holder between this
// run's two opens of it: the run makes its own and goes on.
TEST_F(ZvldataStore, ALockFileRemovedBetweenItsTwoOpensIsMadeAfresh) {
  const std::string dir = bbs + "/data";
  scratch.Write("bbs/.data.zvldata-lock", "");
  // Counting only the opens of the lock file: the first (O_EXCL) finds it,
  // the second finds it gone.
  const ProgramRan ran =
      Run({"build", newCsv, dir},
          FaultShimEnv(bbs + "/.data.zvldata-lock", {.call = "open", .at = 2, .error = ENOENT}));
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(Listing(dir), newData);
  EXPECT_FALSE(fs::exists(bbs + "/.data.zvldata-lock"));
}

class KeptListWithoutHardLinks : public ZvldataStore {
 protected:
  void SetUp() override {
    ZvldataStore::SetUp();
    nl = bbs + "/nodelists";
    fs::create_directory(nl);
    list351 = testing::ListOfDay(351, testing::kWeek1);
    list358 = testing::ListOfDay(358, testing::Week2());
    scratch.Write("bbs/nodelists/NODELIST.351", list351);
    scratch.Write("bbs/nodelists/NODEDIFF.358", testing::DiffOf(list351, list358));
  }
  std::string nl, list351, list358;
};

// A FAT folder or a network share refuses link(2) in one of three ways;
// each gets the rename instead. Any other failure is one.
TEST_F(KeptListWithoutHardLinks, EachWayOfRefusingALink) {
  const struct {
    int error;
    bool kept;
  } cases[] = {{EPERM, true}, {EOPNOTSUPP, true}, {ENOSYS, true}, {EIO, false}, {EMLINK, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::strerror(c.error));
    fs::remove(nl + "/NODELIST.358");
    fs::remove_all(bbs + "/data");
    const ProgramRan ran = Run({"update", nl, bbs + "/data"},
                               FaultShimEnv(nl, {.call = "link", .at = 1, .error = c.error}));
    const std::vector<std::string> lists = {
        Shown("NODEDIFF.358", testing::DiffOf(list351, list358)), Shown("NODELIST.351", list351)};
    if (c.kept) {
      ASSERT_EQ(ran.status, 0) << ran.err;
      std::vector<std::string> kept = lists;
      kept.push_back(Shown("NODELIST.358", list358));
      EXPECT_EQ(Listing(nl), kept);
      EXPECT_TRUE(fs::exists(bbs + "/data/STATE.DAT"));
    } else {
      EXPECT_EQ(ran.status, 1);
      EXPECT_EQ(ran.err, "zvldata: " + nl +
                             "/NODELIST.358: cannot write: " + std::strerror(c.error) +
                             "\nzvldata: nothing written to " + bbs + "/data\n");
      EXPECT_EQ(Listing(nl), lists);
      EXPECT_FALSE(fs::exists(bbs + "/data"));
    }
  }
}

// Two updates of one folder at once: each finds the list kept or keeps it,
// and the second never fails because the first was quicker.
TEST_F(KeptListWithoutHardLinks, TwoUpdatesAtOnce) {
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    fs::remove(nl + "/NODELIST.358");
    fs::remove_all(bbs + "/data");
    std::optional<ProgramRan> a, b;
    std::thread one([&] { a = Run({"update", nl, bbs + "/data"}); });
    std::thread two([&] { b = Run({"update", nl, bbs + "/data"}); });
    one.join();
    two.join();
    EXPECT_EQ(a->status, 0) << a->err;
    EXPECT_EQ(b->status, 0) << b->err;
    EXPECT_EQ(ReadFileBytes(nl + "/NODELIST.358"), list358);
    EXPECT_EQ(Listing(nl).size(), 3u);
  }
}

}  // namespace
}  // namespace zvldata
