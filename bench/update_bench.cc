// zvldata update of a 5,000-entry list with one and with two weekly diffs,
// against import of the list they make: the scan, the diffs, the CRC of
// each list they make (once), keeping the new list and comparing with DIR
// cost little.
// And the weekly run that finds DIR current, plain and packed, against
// an import of the same list: the stamp in DIR and the folder's listing
// tell it, so it costs a small part of an import (a fifth at most).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "zvldata/app/app.h"
#include "zvldata/nodelist/nodelist.h"

#ifdef ZVL_HAVE_LIBARCHIVE
#include "tests/tools/nodelist_fixture.h"
#endif

namespace zvl::bench {
namespace {

// 5,000 entries in ten nets; `week` changes a name every 100 entries,
// at a place of its own.
std::vector<std::string> Entries(int week) {
  std::vector<std::string> lines = {
      "Zone,1,Zone_One,North_America,Ann_Orvley,-Unpublished-,33600,CM"};
  for (int net = 1; net <= 10; ++net) {
    const std::string n = std::to_string(100 + net);
    lines.push_back("Host," + n + ",Net_" + n + "_Host,Seattle_WA,Bert_Kelson,1-206-555-0100,9600");
    for (int node = 1; node < 500 - (net == 1 ? 1 : 0); ++node) {
      const std::string k = std::to_string(node);
      const bool changed = week > 0 && node % 100 == week * 30;
      lines.push_back((node % 50 == 1 ? "Hub," : ",") + k + ",The_Copper_Lantern_" + k +
                      (changed ? "_Week" + std::to_string(week) : "") +
                      ",Tacoma_Heights_WA,Cora_Drawick_" + k + ",1-253-555-" +
                      std::to_string(1000 + node % 9000) + ",33600,CM,XA,V34,IBN:bbs.example.org");
    }
  }
  return lines;
}

std::string FirstLine(int day, const std::vector<std::string>& lines) {
  std::string body;
  for (const std::string& l : lines) body += l + "\r\n";
  return ";A Benchnet Nodelist -- Day number " + std::to_string(day) + " : " +
         std::to_string(zvldata::Crc16(body));
}

std::string List(int day, const std::vector<std::string>& lines) {
  std::string text = FirstLine(day, lines) + "\r\n";
  for (const std::string& l : lines) text += l + "\r\n";
  return text + "\x1A";
}

// From one week to the next, the lines being as many: runs of equal lines
// copied, each changed line deleted and added.
std::string Diff(int oldDay, const std::vector<std::string>& from, int newDay,
                 const std::vector<std::string>& to) {
  std::string diff = FirstLine(oldDay, from) + "\r\nD1\r\nA1\r\n" + FirstLine(newDay, to) + "\r\n";
  size_t same = 0;
  for (size_t i = 0; i <= from.size(); ++i) {
    if (i < from.size() && from[i] == to[i]) {
      ++same;
      continue;
    }
    if (same > 0) diff += "C" + std::to_string(same) + "\r\n";
    same = 0;
    if (i < from.size()) diff += "D1\r\nA1\r\n" + to[i] + "\r\n";
  }
  return diff + "\x1A";
}

// Last week's list and `diffs` weekly diffs after it (one or two).
struct UpdateCase : UpdateFolders {
  std::string made;
  explicit UpdateCase(int diffs) : made(nl + (diffs == 1 ? "/NODELIST.358" : "/NODELIST.365")) {
    const auto w1 = Entries(0), w2 = Entries(1), w3 = Entries(2);
    scratch.Write("nodelists/NODELIST.351", List(351, w1));
    scratch.Write("nodelists/NODEDIFF.358", Diff(351, w1, 358, w2));
    if (diffs == 2) scratch.Write("nodelists/NODEDIFF.365", Diff(358, w2, 365, w3));
  }
};

UpdateCase& Case(int diffs) {
  static UpdateCase one(1), two(2);
  return diffs == 1 ? one : two;
}

int Run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  return zvldata::RunZvldata(args, out, err);
}

// Each run finds last week's directory and no list made yet, as the
// weekly job does.
void UpdateWithDiffs(benchmark::State& state) {
  UpdateCase& c = Case(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    ::unlink(c.made.c_str());
    c.scratch.Write("data/STATE.DAT", "last week");
    state.ResumeTiming();
    if (Run({"update", "--quiet", c.nl, c.dir}) != 0) state.SkipWithError("update failed");
  }
}
BENCHMARK(UpdateWithDiffs)->Arg(1)->Arg(2)->ArgName("diffs")->Unit(benchmark::kMillisecond);

// The baseline: import of the list the update makes.
void ImportOfUpdated(benchmark::State& state) {
  UpdateCase& c = Case(static_cast<int>(state.range(0)));
  if (!std::filesystem::exists(c.made) && Run({"update", "--quiet", c.nl, c.dir}) != 0) {
    state.SkipWithError("update failed");
    return;
  }
  for (auto _ : state) {
    if (Run({"import", c.made, c.importDir}) != 0) state.SkipWithError("import failed");
  }
}
BENCHMARK(ImportOfUpdated)->Arg(1)->Arg(2)->ArgName("diffs")->Unit(benchmark::kMillisecond);

// A folder whose newest list is already in DIR, as most weeks find it:
// the list plain, or packed as the network sends it.
struct CurrentCase : UpdateFolders {
  std::string listPath;
  explicit CurrentCase(bool packed) {
    const std::string list = List(365, Entries(2));
#ifdef ZVL_HAVE_LIBARCHIVE
    if (packed) {
      scratch.Write("nodelists/NODELIST.Z65", zvldata::testing::MakeZip({{"NODELIST.365", list}}));
      listPath = nl + "/NODELIST.Z65";
    }
#endif
    if (listPath.empty()) {
      scratch.Write("nodelists/NODELIST.365", list);
      listPath = nl + "/NODELIST.365";
    }
    // Last year's lists beside it, as a folder nobody prunes holds them.
    for (int day = 100; day < 110; ++day) {
      scratch.Write("nodelists/NODELIST." + std::to_string(day), List(day, Entries(1)));
    }
    if (Run({"update", "--quiet", nl, dir}) != 0) std::abort();
  }
};

CurrentCase& Current(bool packed) {
  static CurrentCase plain(false), zipped(true);
  return packed ? zipped : plain;
}

void UpdateCurrent(benchmark::State& state) {
  CurrentCase& c = Current(state.range(0) != 0);
  for (auto _ : state) {
    if (Run({"update", "--quiet", c.nl, c.dir}) != 0) state.SkipWithError("update failed");
  }
}
BENCHMARK(UpdateCurrent)->Arg(0)->Arg(1)->ArgName("packed")->Unit(benchmark::kMillisecond);

// The baseline: import of the list that DIR is current with.
void ImportOfCurrent(benchmark::State& state) {
  CurrentCase& c = Current(state.range(0) != 0);
  for (auto _ : state) {
    if (Run({"import", c.listPath, c.importDir}) != 0) state.SkipWithError("import failed");
  }
}
BENCHMARK(ImportOfCurrent)->Arg(0)->Arg(1)->ArgName("packed")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zvl::bench
