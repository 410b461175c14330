// zvldata replacing a directory, or apply-diff's output, on the real
// program: each file step failing in turn and the process killed at each
// step in turn (through a preloaded shim), two runs at once, and what the
// new folder keeps of the old one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "tests/support/run_delay.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/fault_shim_env.h"
#include "tests/tools/zvldata_fixture.h"
#include "tests/tools/zvldata_program.h"

extern char** environ;

namespace zvldata {
namespace {

namespace fs = std::filesystem;
using zvl::testing::ReadFileBytes;
using zvl::testing::TempDir;

const char* const kDataNames[] = {
    "STATE.DAT", "HUB.DAT", "STATE.SDX",  "CITY.SDX",    "HUB.SDX",   "NODEID.SDX", "BBSNAME.SDX",
    "PHONE.SDX", "HUB.HDX", "NODEID.HDX", "BBSNAME.HDX", "PHONE.HDX", "BAUD.HDX"};

using Tree = std::map<std::string, std::string>;

// A file's bytes in a form a failed comparison can print.
std::string Digest(const std::string& bytes) {
  return std::to_string(bytes.size()) + " bytes #" +
         std::to_string(std::hash<std::string>{}(bytes));
}

// Every entry under `root`, by relative path: a file's digest, a folder as
// "<dir>", a link as "-> target". Empty when `root` is missing.
Tree Snapshot(const std::string& root) {
  Tree tree;
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(root, ec))) return tree;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    const std::string rel = it->path().lexically_relative(root).string();
    if (it->is_symlink()) {
      tree[rel] = "-> " + fs::read_symlink(it->path()).string();
    } else if (it->is_directory()) {
      tree[rel] = "<dir>";
    } else {
      tree[rel] = Digest(ReadFileBytes(it->path().string()));
    }
  }
  return tree;
}

// Only the data files of `dir`: the thirteen, and the address file of a
// directory with addresses.
Tree DataOf(const Tree& tree) {
  Tree data;
  for (const char* name : kDataNames) {
    if (auto found = tree.find(name); found != tree.end()) data.insert(*found);
  }
  if (auto found = tree.find("INTERNET.DAT"); found != tree.end()) data.insert(*found);
  return data;
}

using Ran = testing::ProgramRan;

// The real zvldata with `args`, `env` added to the environment, and
// `mask` as its umask.
Ran RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
               mode_t mask = 022) {
  return testing::RunZvldataProgram({args, env, "/dev/null", -1, mask, 0});
}

// The shim's settings for one run: `call` under `under` fails at its
// `at`'th time (never when 0), or the process is killed there.
struct Fault {
  std::string call;
  long at = 0;
  bool kill = false;
  bool noExchange = false;
  std::string countFile;
};

int ErrnoFor(const std::string& call) {
  if (call == "write") return ENOSPC;
  if (call == "open" || call == "mkdir") return EACCES;
  return EIO;
}

std::vector<std::string> ShimEnv(const std::string& under, const Fault& fault) {
  return testing::FaultShimEnv(under, {.call = fault.call,
                                       .at = fault.at,
                                       .error = ErrnoFor(fault.call),
                                       .kill = fault.kill,
                                       .noExchange = fault.noExchange,
                                       .countFile = fault.countFile});
}

const char* const kCalls[] = {"open", "write",  "fsync",     "close",  "mkdir", "chmod", "chown",
                              "link", "rename", "renameat2", "unlink", "rmdir", "flock"};

std::string Trace(const Fault& f) {
  return f.call + " #" + std::to_string(f.at) + (f.kill ? " killed" : " failed");
}

class ZvldataReplace : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::canonical(scratch.path()).string();
    scratch.Write("old.csv", testing::kFixtureCsv);
    fs::copy_file(ZVL_SOURCE_DIR "/sample/nodes.csv", root + "/new.csv");
    oldCsv = root + "/old.csv";
    newCsv = root + "/new.csv";
    bbs = root + "/bbs";
    for (const auto& [csv, tree] : {std::pair{oldCsv, &oldData}, std::pair{newCsv, &newData}}) {
      const std::string ref = root + "/ref";
      std::ostringstream o, e;
      ASSERT_EQ(RunBuild(csv, ref, o, e), 0) << e.str();
      *tree = Snapshot(ref);
      fs::remove_all(ref);
    }
    ASSERT_EQ(oldData.size(), 13u);
    ASSERT_NE(oldData, newData);
    std::ostringstream o, e;
    ASSERT_EQ(RunBuild(oldCsv, root + "/old", o, e), 0) << e.str();
  }

  // bbs/ afresh; with `existing`, DIR built from the old CSV with the
  // sysop's own file and folder in it.
  void Prepare(bool existing) {
    fs::remove_all(bbs);
    fs::create_directory(bbs);
    if (!existing) return;
    fs::create_directories(fs::path(dir).parent_path());
    fs::copy(root + "/old", dir);
    std::ofstream(dir + "/notes.txt") << "the sysop's\n";
    fs::create_directory(dir + "/keep");
    std::ofstream(dir + "/keep/inner.txt") << "inner\n";
  }

  Tree Sysop() const {
    return {{"notes.txt", Digest("the sysop's\n")},
            {"keep", "<dir>"},
            {"keep/inner.txt", Digest("inner\n")}};
  }

  Tree With(Tree data, bool existing) const {
    if (existing) data.merge(Sysop());
    return data;
  }

  // Runs the build of the new CSV with `fault`; afterwards DIR is whole old
  // or whole new and the messages say which.
  void CheckOneRun(const Fault& fault, bool existing) {
    const Ran ran = RunProgram({"build", newCsv, dir}, ShimEnv(bbs, fault));
    const Tree after = Snapshot(dir);
    const Tree data = DataOf(after);
    const Tree old = existing ? oldData : Tree{};
    if (ran.status == 0) {
      EXPECT_EQ(data, newData);
      // Only a step after the swap may fail, and it is a warning that says
      // DIR is new.
      std::istringstream lines(ran.err);
      for (std::string line; std::getline(lines, line);) {
        EXPECT_NE(line.find("warning: " + dir + " holds the new directory, but "),
                  std::string::npos)
            << line;
      }
      if (ran.err.find("stayed in the old one") == std::string::npos) {
        EXPECT_EQ(after, With(newData, existing));
      }
    } else if (ran.status == 1) {
      if (ran.err.find(" is missing: its old directory is at ") != std::string::npos) {
        EXPECT_TRUE(fault.noExchange) << ran.err;
        EXPECT_TRUE(after.empty());
        return;
      }
      EXPECT_EQ(after, With(old, existing));
      const std::string nothing = "; nothing changed in " + dir + "\n";
      // Named by DIR; or, when the first folder made for it fails, by that
      // folder and not by DIR below it; or by the folder there that could
      // not be opened to make it in (nothing made then).
      const bool notOpened = !existing && ran.err.rfind("zvldata: " + bbs + ": ", 0) == 0;
      const bool aboveFailed = !existing && ran.err.rfind("zvldata: " + bbs + "/made: ", 0) == 0 &&
                               (fault.call == "open" || (fault.call == "mkdir" && fault.at == 1));
      if (!notOpened && !aboveFailed) {
        EXPECT_EQ(ran.err.rfind("zvldata: " + dir + ": ", 0), 0u) << ran.err;
      }
      EXPECT_NE(ran.err.find(nothing), std::string::npos) << ran.err;
      EXPECT_EQ(ran.err.find(".zvldata-"), std::string::npos) << ran.err;
      if (!existing) {
        // The folders made for DIR are gone again, and said to be.
        EXPECT_TRUE(Snapshot(bbs).empty()) << ran.err;
        if (fault.call != "mkdir" && !notOpened) {
          EXPECT_NE(ran.err.find("zvldata: removed " + bbs + "/made again"), std::string::npos)
              << ran.err;
        }
      }
    } else {
      ASSERT_EQ(ran.status, 128 + SIGKILL) << ran.err;
      EXPECT_TRUE(fault.kill);
      if (fault.noExchange && data.empty() && existing) return;  // the fallback's window
      EXPECT_TRUE(data == old || data == newData)
          << "a mixed directory: " << data.size() << " files";
    }
  }

  // Each time `call` comes in one replacement, failed and then killed there,
  // each followed by a run that must leave what a clean run leaves.
  // Returns how many steps it tried.
  // How many times a clean build calls `call`.
  long CallsOf(const std::string& call, bool existing, bool noExchange) {
    Prepare(existing);
    const Fault count{call, 0, false, noExchange, root + "/count"};
    EXPECT_EQ(RunProgram({"build", newCsv, dir}, ShimEnv(bbs, count)).status, 0);
    return std::stol(ReadFileBytes(root + "/count"));
  }

  // Each run of `call` failed, or killed (`kills`), in turn.
  void EveryStep(const std::string& call, bool existing, bool noExchange,
                 std::initializer_list<bool> kills = {false, true}) {
    Prepare(existing);
    const Ran clean =
        RunProgram({"build", newCsv, dir}, ShimEnv(bbs, {"", 0, false, noExchange, ""}));
    EXPECT_EQ(clean.status, 0) << clean.err;
    EXPECT_EQ(clean.out.find("cannot swap folders at once") != std::string::npos, noExchange)
        << clean.out;
    const Tree cleanTree = Snapshot(bbs);
    const long calls = CallsOf(call, existing, noExchange);
    for (long at = 1; at <= calls; ++at) {
      for (const bool kill : kills) {
        const Fault fault{call, at, kill, noExchange, ""};
        SCOPED_TRACE(Trace(fault));
        Prepare(existing);
        CheckOneRun(fault, existing);
        const Ran next = RunProgram({"build", newCsv, dir}, ShimEnv(bbs, {}));
        EXPECT_EQ(next.status, 0) << next.err;
        EXPECT_EQ(Snapshot(bbs), cleanTree);
      }
    }
  }

  TempDir scratch;
  std::string root, oldCsv, newCsv, bbs, dir;
  Tree oldData, newData;
};

// Over DIR built before, the same where the file system cannot swap, and a
// DIR made new under folders that are missing: each a test of its own, so
// that the longest tables run side by side.
struct Replacement {
  const char* name;
  const char* dir;  // under the BBS's folder
  bool existing;
  bool noExchange;
};
const Replacement kReplacements[] = {
    {"over_dir", "/data", true, false},
    {"without_exchange", "/data", true, true},
    {"made_new", "/made/data", false, false},
};
void PrintTo(const Replacement& r, std::ostream* os) { *os << r.name; }

class ZvldataReplaceStep
    : public ZvldataReplace,
      public ::testing::WithParamInterface<std::tuple<const char*, Replacement, bool>> {};

TEST_P(ZvldataReplaceStep, FailedOrKilledLeavesOneWholeGeneration) {
  const auto& [call, replacement, kill] = GetParam();
  dir = bbs + replacement.dir;
  EveryStep(call, replacement.existing, replacement.noExchange, {kill});
}

INSTANTIATE_TEST_SUITE_P(EachCall, ZvldataReplaceStep,
                         ::testing::Combine(::testing::ValuesIn(kCalls),
                                            ::testing::ValuesIn(kReplacements), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)) + "_" +
                                  std::get<1>(info.param).name +
                                  (std::get<2>(info.param) ? "_killed" : "_failed");
                         });

// The tables above mean something only for calls a build makes.
TEST_F(ZvldataReplace, EachCallOfTheTablesIsMade) {
  for (const char* call : kCalls) {
    long calls = 0;
    for (const Replacement& r : kReplacements) {
      dir = bbs + r.dir;
      calls += CallsOf(call, r.existing, r.noExchange);
    }
    EXPECT_GT(calls, 0) << "zvldata never calls " << call;
  }
}

// A generation with addresses over one without, and one without over one
// with, each step of the file calls failed or killed in turn: DIR is whole
// old or whole new, and an old INTERNET.DAT never stays in a new one. Each
// call and order a test of its own, so that they run side by side.
class ZvldataReplaceAddresses
    : public ZvldataReplace,
      public ::testing::WithParamInterface<std::tuple<const char*, bool, bool>> {};

TEST_P(ZvldataReplaceAddresses, TheAddressFileGoesWithItsGeneration) {
  const auto& [call, addressesFirst, kill] = GetParam();
  const std::string withAddresses =
      "state,city,hub_id,node_id,bbs_name,phone,baud,sysop,internet\n"
      "NZL,Dunedin,1,1/1,Agency,,,Paul,\"INA:bbs.example.org,ITN:2323,IBN\"\n"
      "USA,Perrysburg,1,1/2,Error 404,,,Todd,\n";
  scratch.Write("addresses.csv", withAddresses);
  const std::string addressesCsv = root + "/addresses.csv";
  const auto built = [&](const std::string& csv) {
    const std::string ref = root + "/ref";
    std::ostringstream o, e;
    EXPECT_EQ(RunBuild(csv, ref, o, e), 0) << e.str();
    Tree tree = Snapshot(ref);
    fs::remove_all(ref);
    return tree;
  };
  const std::string plainCsv = newCsv;
  const Tree addressData = built(addressesCsv), plainData = built(plainCsv);
  ASSERT_EQ(addressData.count("INTERNET.DAT"), 1u);
  dir = bbs + "/data";
  fs::remove_all(root + "/old");
  std::ostringstream o, e;
  ASSERT_EQ(RunBuild(addressesFirst ? addressesCsv : plainCsv, root + "/old", o, e), 0);
  oldData = addressesFirst ? addressData : plainData;
  newData = addressesFirst ? plainData : addressData;
  newCsv = addressesFirst ? plainCsv : addressesCsv;
  EveryStep(call, true, false, {kill});
}

INSTANTIATE_TEST_SUITE_P(EachCall, ZvldataReplaceAddresses,
                         ::testing::Combine(::testing::Values("open", "write", "link", "renameat2",
                                                              "unlink"),
                                            ::testing::Bool(), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)) +
                                  (std::get<1>(info.param) ? "_addresses_then_none"
                                                           : "_none_then_addresses") +
                                  (std::get<2>(info.param) ? "_killed" : "_failed");
                         });

TEST_F(ZvldataReplace, ApplyDiffOutputIsWholeOldOrWholeNew) {
  const std::string out = bbs + "/NODELIST.358";
  const std::string list = ZVL_SOURCE_DIR "/sample/zvlnet.351";
  const std::string diff = ZVL_SOURCE_DIR "/sample/zvlnet.358.diff";
  const std::string old = "last week's list\r\n";
  auto prepare = [&] {
    fs::remove_all(bbs);
    fs::create_directory(bbs);
    std::ofstream(out, std::ios::binary) << old;
  };
  prepare();
  ASSERT_EQ(RunProgram({"apply-diff", list, diff, out}).status, 0);
  const Tree clean = Snapshot(bbs);
  const std::string fresh = ReadFileBytes(out);
  for (const char* call : {"open", "write", "fsync", "close", "rename", "unlink", "flock"}) {
    prepare();
    Fault count{call, 0, false, false, root + "/count"};
    ASSERT_EQ(RunProgram({"apply-diff", list, diff, out}, ShimEnv(bbs, count)).status, 0);
    const long calls = std::stol(ReadFileBytes(root + "/count"));
    for (long at = 1; at <= calls; ++at) {
      for (const bool kill : {false, true}) {
        const Fault fault{call, at, kill, false, ""};
        SCOPED_TRACE(Trace(fault));
        prepare();
        const Ran ran = RunProgram({"apply-diff", list, diff, out}, ShimEnv(bbs, fault));
        const std::string now = ReadFileBytes(out);
        if (ran.status == 1) {
          // Nothing beside it either: no partial or full hidden copy.
          EXPECT_EQ(Snapshot(bbs), (Tree{{"NODELIST.358", Digest(old)}}));
          EXPECT_EQ(now, old);
          EXPECT_EQ(ran.err.rfind("zvldata: " + out + ": cannot write: ", 0), 0u) << ran.err;
          EXPECT_EQ(ran.err.find(".zvldata-"), std::string::npos) << ran.err;
        } else if (ran.status == 0) {
          EXPECT_EQ(now, fresh);
        } else {
          EXPECT_EQ(ran.status, 128 + SIGKILL);
          EXPECT_TRUE(now == old || now == fresh);
        }
        EXPECT_EQ(RunProgram({"apply-diff", list, diff, out}).status, 0);
        EXPECT_EQ(Snapshot(bbs), clean);
      }
    }
  }
}

TEST_F(ZvldataReplace, TwoRunsAtOnceNeverMix) {
  dir = bbs + "/data";
  Prepare(true);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    std::optional<Ran> first, second;
    std::thread a([&] { first = RunProgram({"build", round % 2 ? oldCsv : newCsv, dir}); });
    std::thread b([&] { second = RunProgram({"build", round % 2 ? newCsv : oldCsv, dir}); });
    a.join();
    b.join();
    EXPECT_EQ(first->status, 0) << first->err;
    EXPECT_EQ(second->status, 0) << second->err;
    const Tree after = Snapshot(dir);
    const Tree data = DataOf(after);
    EXPECT_TRUE(data == oldData || data == newData);
    EXPECT_EQ(after, With(data, true));
    const Ran check = RunProgram({"check", dir});
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_EQ(check.err, "");
    EXPECT_EQ(Snapshot(bbs).size(), after.size() + 1);  // DIR and nothing beside it
  }
}

TEST_F(ZvldataReplace, ASecondRunWaitsForTheLockHolder) {
  dir = bbs + "/data";
  Prepare(true);
  const int lock =
      ::open((bbs + "/.data.zvldata-lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  std::optional<Ran> waiting;
  std::thread run([&] { waiting = RunProgram({"build", newCsv, dir}); });
  // The kernel lists a run blocked on the lock among the file's locks.
  struct stat held {};
  ASSERT_EQ(::fstat(lock, &held), 0);
  const std::string blocked = ":" + std::to_string(held.st_ino) + " ";
  bool seen = false;
  for (int i = 0; i < 1000 && !seen; ++i) {
    std::istringstream locks(ReadFileBytes("/proc/locks"));
    for (std::string line; std::getline(locks, line);) {
      if (line.find("-> FLOCK") != std::string::npos && line.find(blocked) != std::string::npos) {
        seen = true;
      }
    }
    if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(seen);
  EXPECT_EQ(Snapshot(dir), With(oldData, true));
  ::close(lock);
  run.join();
  EXPECT_EQ(waiting->status, 0) << waiting->err;
  // The holder is named: this test's own process.
  EXPECT_EQ(waiting->out.rfind("zvldata: waiting for another zvldata writing " + dir +
                                   " (process " + std::to_string(::getpid()) + ")\n",
                               0),
            0u)
      << waiting->out;
  EXPECT_EQ(Snapshot(dir), With(newData, true));
  EXPECT_EQ(Snapshot(bbs).count(".data.zvldata-lock"), 0u);
}

TEST_F(ZvldataReplace, NewFolderKeepsModeGroupAndOwnerAndFilesFollowTheUmask) {
  dir = bbs + "/data";
  Prepare(true);
  // A sysop gives the folder to the BBS's group: as root any owner and
  // group; otherwise ours, with a supplementary group where we have one.
  uid_t owner = ::getuid();
  gid_t group = ::getgid();
  if (::geteuid() == 0) {
    owner = 4242;
    group = 4343;
  } else {
    gid_t groups[64];
    const int n = ::getgroups(64, groups);
    for (int i = 0; i < n; ++i) {
      if (groups[i] != group) group = groups[i];
    }
  }
  ASSERT_EQ(::chown(dir.c_str(), owner, group), 0);
  ASSERT_EQ(::chmod(dir.c_str(), 02775), 0);
  // Root works in a folder another user owns only when the sysop says so.
  std::vector<std::string> build = {"build", newCsv, dir};
  if (::geteuid() == 0) build.insert(build.begin() + 1, "--allow-shared-folder");
  const Ran ran = RunProgram(build, {}, 027);
  ASSERT_EQ(ran.status, 0) << ran.err;
  struct stat st {};
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 02775u);
  EXPECT_EQ(st.st_uid, owner);
  EXPECT_EQ(st.st_gid, group);
  for (const char* name : kDataNames) {
    ASSERT_EQ(::stat((dir + "/" + name).c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_mode & 07777, 0640u) << name;
    EXPECT_EQ(st.st_gid, group) << name;  // the folder's set-group-ID gives its group
  }
  EXPECT_EQ(Snapshot(dir), With(newData, true));

  // A new folder is made as mkdir makes one, under the umask.
  const std::string fresh = bbs + "/fresh";
  ASSERT_EQ(RunProgram({"build", newCsv, fresh}, {}, 027).status, 0);
  ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0750u);
  ASSERT_EQ(::stat((fresh + "/STATE.DAT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(ZvldataReplace, OtherEntriesStayAndOldTemporaryFilesGo) {
  dir = bbs + "/data";
  Prepare(true);
  // What an older zvldata left when killed goes; the sysop's look-alikes,
  // a link and a file of the same name in other letter case stay.
  std::ofstream(dir + "/.STATE.DAT.zvldata-4711") << "half";
  std::ofstream(dir + "/.STATE.DAT.zvldata-abc") << "mine";
  std::ofstream(dir + "/state.dat") << "mine too";
  fs::create_symlink("notes.txt", dir + "/latest");
  struct stat st {};
  ASSERT_EQ(::stat((dir + "/notes.txt").c_str(), &st), 0);
  const ino_t notes = st.st_ino;
  ASSERT_EQ(RunProgram({"build", newCsv, dir}).status, 0);
  Tree expected = With(newData, true);
  expected[".STATE.DAT.zvldata-abc"] = Digest("mine");
  expected["state.dat"] = Digest("mine too");
  expected["latest"] = "-> notes.txt";
  EXPECT_EQ(Snapshot(dir), expected);
  ASSERT_EQ(::stat((dir + "/notes.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_ino, notes);  // the same file, not a copy

  // DIR as a link to the folder: the folder is replaced, the link stays.
  fs::create_directory_symlink("data", bbs + "/current");
  ASSERT_EQ(RunProgram({"build", oldCsv, bbs + "/current"}).status, 0);
  EXPECT_TRUE(fs::is_symlink(bbs + "/current"));
  EXPECT_EQ(DataOf(Snapshot(dir)), oldData);

  // A link to a folder not made yet is named as such, and stays a link.
  fs::create_directory_symlink("later", bbs + "/next");
  const Ran dangling = RunProgram({"build", oldCsv, bbs + "/next"});
  EXPECT_EQ(dangling.status, 1);
  EXPECT_EQ(dangling.err, "zvldata: " + bbs +
                              "/next: a symbolic link to later, which does not exist; make it "
                              "first; nothing changed in " +
                              bbs + "/next\n");
  EXPECT_TRUE(fs::is_symlink(bbs + "/next"));
  EXPECT_FALSE(fs::exists(bbs + "/later"));
}

TEST_F(ZvldataReplace, ASysopsFolderLeftInTheOldDirectoryIsSaidEachRunTillItIsBack) {
  dir = bbs + "/data";
  Prepare(true);
  // The move of the sysop's folder "keep" after the swap (the exchange and
  // the old generation's renaming come first) fails: a warning.
  const Ran first =
      RunProgram({"build", newCsv, dir}, ShimEnv(bbs, {"renameat2", 3, false, false, ""}));
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_NE(first.err.find("keep stayed in the old one at "), std::string::npos) << first.err;
  // Each later run that cannot move it back says so again: the folder is
  // missing from DIR till then. The folder is named for what it holds.
  const std::string still = "zvldata: warning: " + dir +
                            ": keep is still in the old directory an earlier run left at " + bbs +
                            "/.data.zvldata-old-";
  const Ran second =
      RunProgram({"build", newCsv, dir}, ShimEnv(bbs, {"renameat2", 1, false, false, ""}));
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.err.rfind(still, 0), 0u) << second.err;
  EXPECT_FALSE(fs::exists(dir + "/keep"));
  // Put back at last, and nothing is left beside DIR.
  const Ran third = RunProgram({"build", newCsv, dir});
  EXPECT_EQ(third.status, 0) << third.err;
  EXPECT_EQ(third.err, "");
  EXPECT_EQ(Snapshot(dir), With(newData, true));
  EXPECT_EQ(Snapshot(bbs).size(), Snapshot(dir).size() + 1);
}

// Unmounts what it mounted, whatever the test's end.
struct Mounted {
  std::string at;
  bool ok = false;
  Mounted(const std::string& source, const std::string& target, const char* type,
          unsigned long flags, const char* options = nullptr)
      : at(target), ok(::mount(source.c_str(), target.c_str(), type, flags, options) == 0) {}
  ~Mounted() {
    if (ok) ::umount2(at.c_str(), MNT_DETACH);
  }
};

TEST_F(ZvldataReplace, AMountPointIsRefusedWithNothingChanged) {
  dir = bbs + "/data";
  // A file system of its own, and a bind mount, which keeps the device.
  for (const bool bind : {false, true}) {
    SCOPED_TRACE(bind ? "bind mount" : "tmpfs");
    Prepare(false);
    fs::create_directory(dir);
    fs::create_directory(root + "/source");
    // A tmpfs of the sysop's (mode 0755: left at its 1777, as /tmp, root's
    // run refuses it as a folder every user may write).
    const Mounted mounted(bind ? root + "/source" : "none", dir, bind ? nullptr : "tmpfs",
                          bind ? MS_BIND : 0, bind ? nullptr : "mode=0755");
    if (!mounted.ok) GTEST_SKIP() << "cannot mount here: " << std::strerror(errno);
    std::ofstream(dir + "/notes.txt") << "the sysop's\n";
    const Ran ran = RunProgram({"build", newCsv, dir});
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err, "zvldata: " + dir +
                           ": a mount point, which cannot be swapped for a new folder; give a "
                           "folder inside it; nothing changed in " +
                           dir + "\n");
    EXPECT_EQ(Snapshot(dir), (Tree{{"notes.txt", Digest("the sysop's\n")}}));
    EXPECT_EQ(Snapshot(bbs),
              (Tree{{"data", "<dir>"}, {"data/notes.txt", Digest("the sysop's\n")}}));
  }
}

// The shim's settings that run `command` at the first `call` under `under`.
std::vector<std::string> RunAt(const std::string& under, const std::string& call,
                               const std::string& command) {
  std::vector<std::string> env = ShimEnv(under, {call, 1, false, false, ""});
  env.push_back("ZVL_FAULT_RUN=" + command);
  return env;
}

// Root's own folder, that no run beside DIR may touch.
struct RootsFolder {
  explicit RootsFolder(const std::string& at) : path(at) {
    fs::create_directory(path);
    ::chmod(path.c_str(), 0700);
    std::ofstream(path + "/precious") << "root's\n";
    ::chmod((path + "/precious").c_str(), 0600);
  }
  mode_t Mode(const std::string& name = "") const {
    struct stat st {};
    ::lstat((name.empty() ? path : path + "/" + name).c_str(), &st);
    return st.st_mode & 07777;
  }
  std::string path;
};

TEST_F(ZvldataReplace, ALeftoverWhoseFolderTurnsIntoALinkMidwayKeepsWhatTheLinkLeadsTo) {
  dir = bbs + "/data";
  Prepare(true);
  const RootsFolder roots(root + "/roots");
  // A stopped run's old generation, holding a folder of two files; as the
  // first of them goes, the folder is swapped for a link to root's folder.
  // No pid reaches 4194304 (pid_max is at most that): no name of the run's
  // own starts with this one, so the shim's prefix means this folder alone.
  const std::string left = bbs + "/.data.zvldata-old-4194304";
  fs::create_directories(left + "/STATE.DAT");
  for (const char* name : {"a", "precious"}) std::ofstream(left + "/STATE.DAT/" + name) << name;
  const Ran ran = RunProgram({"build", newCsv, dir},
                             RunAt(left, "unlink",
                                   "mv " + left + "/STATE.DAT " + left + "/moved && ln -s " +
                                       roots.path + " " + left + "/STATE.DAT"));
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_TRUE(fs::exists(roots.path + "/precious"));
  EXPECT_EQ(ReadFileBytes(roots.path + "/precious"), "root's\n");
  EXPECT_EQ(Snapshot(dir), With(newData, true));
  // The link itself goes, at the latest by the next run, and so does the rest.
  const Ran next = RunProgram({"build", newCsv, dir});
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(Snapshot(bbs).size(), Snapshot(dir).size() + 1) << next.err;
  EXPECT_TRUE(fs::exists(roots.path + "/precious"));
}

TEST_F(ZvldataReplace, ANewFolderSwappedForALinkNeverChangesWhatTheLinkLeadsTo) {
  dir = bbs + "/data";
  Prepare(true);
  ::chmod(dir.c_str(), 0755);
  const RootsFolder roots(root + "/roots");
  // As the new folder is given DIR's mode, it is moved away and a link to
  // root's folder takes its name: this run's new folder alone ($PPID is the
  // zvldata the shim runs in).
  const std::string own = bbs + "/.data.zvldata-new-$PPID";
  const std::string swap = "mv " + own + " " + root + "/away && ln -s " + roots.path + " " + own;
  for (const char* call : {"chmod", "chown", "fsync"}) {
    SCOPED_TRACE(call);
    fs::remove_all(root + "/away");
    const Ran ran =
        RunProgram({"build", newCsv, dir}, RunAt(bbs + "/.data.zvldata-new-", call, swap));
    EXPECT_EQ(roots.Mode(), 0700u);
    EXPECT_EQ(roots.Mode("precious"), 0600u);
    EXPECT_EQ(Snapshot(roots.path).size(), 1u);
    EXPECT_FALSE(fs::is_symlink(dir));
    EXPECT_EQ(ran.status, 1) << ran.err;
    EXPECT_NE(
        ran.err.find(dir + ": its new directory in " + bbs + " was moved while it was written"),
        std::string::npos)
        << ran.err;
    EXPECT_EQ(Snapshot(dir), With(oldData, true));
  }
}

TEST_F(ZvldataReplace, RootRefusesAFolderOthersMayWriteUnlessTheSysopAcceptsIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root's runs refuse";
  dir = bbs + "/data";
  struct Case {
    mode_t mode;
    uid_t owner;
    gid_t group;
    const char* why;  // empty: accepted as it is
  };
  const Case cases[] = {
      {0777, 0, 0, " is writable by every user"},
      {0775, 0, 65534, " is writable by the group "},
      {0755, 65534, 0, " belongs to user "},
      {0775, 0, 0, ""},  // root's own group
      // Sticky, as /tmp: others cannot move root's entries, but may make
      // the names the run makes beside DIR first.
      {01777, 0, 0, " is writable by every user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.owner));
    Prepare(true);
    ASSERT_EQ(::chown(bbs.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(::chmod(bbs.c_str(), c.mode), 0);
    const Ran ran = RunProgram({"build", newCsv, dir});
    if (*c.why == '\0') {
      EXPECT_EQ(ran.status, 0) << ran.err;
      continue;
    }
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err.rfind("zvldata: " + bbs + c.why, 0), 0u) << ran.err;
    EXPECT_NE(ran.err.find("run zvldata as that folder's owner"), std::string::npos) << ran.err;
    EXPECT_NE(ran.err.find("--allow-shared-folder"), std::string::npos) << ran.err;
    EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << ran.err;
    EXPECT_EQ(Snapshot(dir), With(oldData, true));
    const Ran accepted = RunProgram({"build", "--allow-shared-folder", newCsv, dir});
    EXPECT_EQ(accepted.status, 0) << accepted.err;
    EXPECT_EQ(Snapshot(dir), With(newData, true));
  }
}

// Named with who may remove it and how, once a run: never a promise that
// a run of another user would remove it.
TEST_F(ZvldataReplace, ALeftoverOfAnotherUsersRunIsNamedAndLeftAlone) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give a folder to another user";
  dir = bbs + "/data";
  Prepare(true);
  const std::string left = bbs + "/.data.zvldata-old-7";
  fs::create_directories(left + "/STATE.DAT");
  std::ofstream(left + "/notes.txt") << "planted\n";
  ASSERT_EQ(::chown(left.c_str(), 65534, 65534), 0);
  const std::string said = "zvldata: warning: " + dir + ": " + left +
                           " was left by a run of nobody (uid 65534), and only such a run may "
                           "remove it: remove it as nobody (rm -r -- " +
                           left + "), or the next run as nobody does\n";
  for (int run = 0; run < 2; ++run) {
    const Ran ran = RunProgram({"build", newCsv, dir});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.err, said);
    EXPECT_EQ(ran.err.find("the next run removes"), std::string::npos) << ran.err;
    EXPECT_TRUE(fs::exists(left + "/STATE.DAT"));
    EXPECT_EQ(ReadFileBytes(dir + "/notes.txt"), "the sysop's\n");
  }
}

// A run of root's that cannot remove the old generation of a directory
// the BBS user owns says who may remove it and how, and promises no more
// than that user's runs do: the next of them removes it.
TEST_F(ZvldataReplace, AnOldGenerationRootCouldNotRemoveGoesWithItsOwnersNextRun) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run as root and as another user";
  dir = bbs + "/data";
  Prepare(true);
  for (const auto& e : fs::recursive_directory_iterator(bbs)) {
    ASSERT_EQ(::lchown(e.path().c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(::chown(bbs.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(root.c_str(), 0755), 0);  // the way to bbs/ and the CSV, for that user
  const Ran rootRun =
      RunProgram({"build", "--allow-shared-folder", newCsv, dir},
                 ShimEnv(bbs + "/.data.zvldata-old-", {"rmdir", 1, false, false, ""}));
  ASSERT_EQ(rootRun.status, 0) << rootRun.err;
  std::string left;
  for (const auto& e : fs::directory_iterator(bbs)) {
    if (e.path().filename().string().rfind(".data.zvldata-old-", 0) == 0) left = e.path();
  }
  ASSERT_FALSE(left.empty()) << rootRun.err;
  EXPECT_EQ(rootRun.err, "zvldata: warning: " + dir +
                             " holds the new directory, but the old one is left at " + left +
                             ": Input/output error; remove it as nobody (rm -r -- " + left +
                             "), or the next run as nobody tries again\n");
  const Ran owners = testing::RunZvldataProgram({.args = {"build", newCsv, dir}, .user = 65534});
  EXPECT_EQ(owners.status, 0) << owners.err;
  EXPECT_EQ(owners.err, "");
  EXPECT_FALSE(fs::exists(left));
  EXPECT_EQ(Snapshot(dir), With(newData, true));
}

TEST_F(ZvldataReplace, AFifoOrAHeldLockEndsTheRunInTime) {
  dir = bbs + "/data";
  Prepare(true);
  const std::string lockPath = bbs + "/.data.zvldata-lock";
  using Clock = std::chrono::steady_clock;
  // A FIFO, or a link (leading nowhere, or to a file another user chose),
  // in the lock's place: never followed, never waited on.
  const std::string elsewhere = bbs + "/elsewhere";
  std::ofstream(elsewhere).put('\n');
  const std::function<void()> placed[] = {
      [&] { ASSERT_EQ(::mkfifo(lockPath.c_str(), 0600), 0); },
      [&] { fs::create_symlink(bbs + "/nowhere", lockPath); },
      [&] { fs::create_symlink(elsewhere, lockPath); },
  };
  for (const auto& place : placed) {
    place();
    SCOPED_TRACE(fs::is_symlink(lockPath) ? fs::read_symlink(lockPath).string() : "FIFO");
    // Each upper bound leaves out what the machine's load held this process
    // and the run back.
    const zvl::testing::LoadFreeTimer fifoTimer;
    const Ran fifo = RunProgram({"build", newCsv, dir});
    EXPECT_LT(fifoTimer.Seconds() - fifo.runDelay, 5);
    EXPECT_EQ(fifo.status, 1);
    EXPECT_EQ(fifo.err, "zvldata: " + dir + ": its lock " + lockPath +
                            " is not a regular file; remove it when no zvldata is running; "
                            "nothing changed in " +
                            dir + "\n");
    fs::remove(lockPath);
  }
  EXPECT_EQ(ReadFileBytes(elsewhere), "\n");

  // Held by this process: the run waits its --wait and names the holder.
  const int lock = ::open(lockPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0444);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  const std::string holder = "(process " + std::to_string(::getpid()) + ")";
  for (const char* wait : {"0", "1"}) {
    SCOPED_TRACE(wait);
    const auto start = Clock::now();
    const zvl::testing::LoadFreeTimer timer;
    const Ran held = RunProgram({"build", "--wait", wait, newCsv, dir});
    EXPECT_GE(Clock::now() - start, std::chrono::seconds(std::stoi(wait)));
    EXPECT_LT(timer.Seconds() - held.runDelay, std::stoi(wait) + 3);
    EXPECT_EQ(held.status, 75) << held.err;
    EXPECT_NE(held.err.find("zvldata: " + dir + ": another zvldata " + holder +
                            " still holds its lock " + lockPath + " after " + wait + " seconds"),
              std::string::npos)
        << held.err;
    EXPECT_EQ(Snapshot(dir), With(oldData, true));
  }
  ::close(lock);
  const Ran bad = RunProgram({"build", "--wait", "soon", newCsv, dir});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("--wait takes a number of seconds"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace zvldata
