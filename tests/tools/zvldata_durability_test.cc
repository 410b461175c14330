// What a crash may not undo: every file a run writes is synced before it
// is renamed or linked into place, the new generation's folder is synced
// before the swap, and the folder that holds what was put in place after
// it. Checked on the order of the real program's calls, as a preloaded
// library records them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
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
using testing::ProgramRan;
using zvl::testing::ReadFileBytes;
using zvl::testing::TempDir;

const std::vector<std::string> kDataNames = {
    "STATE.DAT", "HUB.DAT", "STATE.SDX",  "CITY.SDX",    "HUB.SDX",   "NODEID.SDX", "BBSNAME.SDX",
    "PHONE.SDX", "HUB.HDX", "NODEID.HDX", "BBSNAME.HDX", "PHONE.HDX", "BAUD.HDX"};

struct Event {
  std::string call, a, b;
};

std::vector<Event> ReadTrace(const std::string& path) {
  std::vector<Event> events;
  std::istringstream lines(ReadFileBytes(path));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    Event e;
    words >> e.call >> e.a >> e.b;
    events.push_back(e);
  }
  return events;
}

std::string ParentOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

bool Within(const std::string& path, const std::string& folder) {
  return path == folder || path.rfind(folder + "/", 0) == 0;
}

// Which paths hold synced contents, and since which event: a sync counts
// until the path's folder changes, and moves with a rename or link.
struct Replay {
  std::map<std::string, size_t> synced;

  void Changed(const std::string& folder) { synced.erase(folder); }

  // Moves everything at or under `from` to `to`.
  std::map<std::string, size_t> Take(const std::string& from) {
    std::map<std::string, size_t> taken;
    for (auto it = synced.begin(); it != synced.end();) {
      if (Within(it->first, from)) {
        taken[it->first.substr(from.size())] = it->second;
        it = synced.erase(it);
      } else {
        ++it;
      }
    }
    return taken;
  }
  void Put(const std::string& to, const std::map<std::string, size_t>& taken) {
    for (const auto& [rest, at] : taken) synced[to + rest] = at;
  }

  void Apply(const Event& e, size_t at) {
    if (e.call == "fsync") {
      synced[e.a] = at;
    } else if (e.call == "rename") {
      const auto moved = Take(e.a);
      Take(e.b);
      Put(e.b, moved);
    } else if (e.call == "exchange") {
      const auto one = Take(e.a), two = Take(e.b);
      Put(e.b, one);
      Put(e.a, two);
    } else if (e.call == "link") {
      if (synced.count(e.a) != 0) synced[e.b] = synced[e.a];
    }
    if (e.call != "fsync") {
      Changed(ParentOf(e.a));
      Changed(ParentOf(e.b));
    }
  }
};

// The problems with how `target` was put in place: a file, or a folder
// holding `files`. Empty when there are none.
std::string PlacedDurably(const std::vector<Event>& trace, const std::string& target,
                          const std::vector<std::string>& files = {}) {
  size_t placed = trace.size();
  for (size_t i = 0; i < trace.size(); ++i) {
    if (trace[i].call != "fsync" && trace[i].b == target) placed = i;
  }
  if (placed == trace.size()) return target + " was never renamed or linked into place\n";
  const std::string from = trace[placed].a;
  Replay replay;
  for (size_t i = 0; i < placed; ++i) replay.Apply(trace[i], i);
  std::string problems;
  auto syncedAt = [&](const std::string& path) -> long {
    const auto it = replay.synced.find(path);
    return it == replay.synced.end() ? -1 : static_cast<long>(it->second);
  };
  long lastFile = -1;
  for (const std::string& name : files) {
    const long at = syncedAt(from + "/" + name);
    if (at < 0) problems += name + " not synced before " + from + " was put in place\n";
    lastFile = std::max(lastFile, at);
  }
  const long self = syncedAt(from);
  if (self < 0 || self < lastFile) {
    problems += from + " not synced (after its files) before it was put in place\n";
  }
  bool parentSynced = false;
  for (size_t i = placed + 1; i < trace.size(); ++i) {
    parentSynced = parentSynced || (trace[i].call == "fsync" && trace[i].a == ParentOf(target));
  }
  if (!parentSynced) problems += ParentOf(target) + " not synced after " + target + " was put\n";
  return problems;
}

class ZvldataDurability : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::canonical(scratch.path()).string();
    bbs = root + "/bbs";
    fs::create_directory(bbs);
    trace = root + "/trace";
    newCsv = ZVL_SOURCE_DIR "/sample/nodes.csv";
  }

  // The real program with the tracing library, and the fault shim behind
  // it when `fault` names a call or refuses the exchange.
  std::vector<Event> Traced(const std::vector<std::string>& args,
                            const testing::ShimFault& fault = {}) {
    fs::remove(trace);
    std::vector<std::string> env = {"ZVL_TRACE_UNDER=" + bbs, "ZVL_TRACE_FILE=" + trace};
    std::string preload = ZVL_CALL_TRACE;
    if (!fault.call.empty() || fault.noExchange) {
      for (const std::string& e : testing::FaultShimEnv(bbs, fault)) {
        if (e.rfind("LD_PRELOAD=", 0) == 0) {
          preload += std::string(":") + ZVL_FAULT_SHIM;
        } else {
          env.push_back(e);
        }
      }
    } else {
      const char* asan = ::getenv("ASAN_OPTIONS");
      env.push_back("ASAN_OPTIONS=" + std::string(asan != nullptr ? std::string(asan) + ":" : "") +
                    "verify_asan_link_order=0");
    }
    env.push_back("LD_PRELOAD=" + preload);
    const ProgramRan ran = testing::RunZvldataProgram({.args = args, .env = env});
    EXPECT_EQ(ran.status, 0) << ran.err;
    return ReadTrace(trace);
  }

  TempDir scratch;
  std::string root, bbs, trace, newCsv;
};

TEST_F(ZvldataDurability, BuildOfANewAndOfAnExistingDirectory) {
  const std::string dir = bbs + "/made/data";
  EXPECT_EQ(PlacedDurably(Traced({"build", newCsv, dir}), dir, kDataNames), "");
  scratch.Write("bbs/made/data/notes.txt", "the sysop's");
  EXPECT_EQ(PlacedDurably(Traced({"build", newCsv, dir}), dir, kDataNames), "");
  // Where the file system cannot swap: DIR aside, the new folder in.
  EXPECT_EQ(PlacedDurably(Traced({"build", newCsv, dir}, {.call = "", .noExchange = true}), dir,
                          kDataNames),
            "");
}

TEST_F(ZvldataDurability, UpdateKeepsItsListDurablyWithOrWithoutHardLinks) {
  const std::string nl = bbs + "/nodelists", dir = bbs + "/data";
  fs::create_directory(nl);
  const std::string list351 = testing::ListOfDay(351, testing::kWeek1);
  const std::string diff = testing::DiffOf(list351, testing::ListOfDay(358, testing::Week2()));
  for (const bool links : {true, false}) {
    SCOPED_TRACE(links ? "hard links" : "no hard links");
    fs::remove_all(dir);
    fs::remove(nl + "/NODELIST.358");
    scratch.Write("bbs/nodelists/NODELIST.351", list351);
    scratch.Write("bbs/nodelists/NODEDIFF.358", diff);
    const std::vector<Event> events =
        links ? Traced({"update", nl, dir})
              : Traced({"update", nl, dir}, {.call = "link", .at = 1, .error = EPERM});
    EXPECT_EQ(PlacedDurably(events, nl + "/NODELIST.358"), "");
    EXPECT_EQ(PlacedDurably(events, dir, kDataNames), "");
  }
}

TEST_F(ZvldataDurability, ApplyDiffOutput) {
  const std::string out = bbs + "/NODELIST.358";
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "over last week's" : "new");
    EXPECT_EQ(PlacedDurably(Traced({"apply-diff", ZVL_SOURCE_DIR "/sample/zvlnet.351",
                                    ZVL_SOURCE_DIR "/sample/zvlnet.358.diff", out}),
                            out),
              "");
  }
}

}  // namespace
}  // namespace zvldata
