// zvldata import against the number of entries, a 40,000-line list cut to
// one net, import against build of the same records as CSV, and a list
// parsed in process as import --csv parses it (the figure
// bench/nodelist_peer.sh sets against another parser).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "zvldata/app/app.h"
#include "zvldata/commands/build_command.h"
#include "zvldata/commands/import_command.h"
#include "zvldata/nodelist/nodelist.h"

namespace zvl::bench {

std::string SyntheticNodelist(int nets, int perNet) {
  std::string body = "Zone,1,Zone_One,North_America,Ann_Orvley,-Unpublished-,33600,CM\r\n";
  for (int net = 1; net <= nets; ++net) {
    const std::string n = std::to_string(100 + net);
    body += "Host," + n + ",Net_" + n + "_Host,Seattle_WA,Bert_Kelson,1-206-555-0100,9600,CM\r\n";
    for (int node = 1; node < perNet - (net == 1 ? 1 : 0); ++node) {
      const std::string k = std::to_string(node);
      body += (node % 50 == 1 ? "Hub," : ",") + k + ",The_Copper_Lantern_" + k +
              ",Tacoma_Heights_WA,Cora_Drawick_" + k + ",1-253-555-" +
              std::to_string(1000 + node % 9000) + ",33600,CM,XA,V34,IBN:bbs.example.org\r\n";
    }
  }
  const std::string first =
      ";A Benchnet Nodelist -- Day number 122 : " + std::to_string(zvldata::Crc16(body));
  return first + "\r\n" + body + "\x1A";
}

double ParseListMilliseconds(const std::string& path) {
  std::vector<double> times;
  for (int i = 0; i < 41; ++i) {
    const auto start = std::chrono::steady_clock::now();
    std::ostringstream csv, err;
    if (zvldata::RunZvldata({"import", "--csv", path}, csv, err) != 0) return -1;
    benchmark::DoNotOptimize(csv.str().size());
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

namespace {

struct Case {
  TempDir dir;
  std::string list = dir.path() + "/NODELIST.122";
  std::string csv = dir.path() + "/nodes.csv";
  std::string out = dir.path() + "/data";
};

// One folder per list, made once.
const Case& ListOf(int nets, int perNet) {
  static std::map<std::pair<int, int>, std::unique_ptr<Case>> cases;
  auto& c = cases[{nets, perNet}];
  if (!c) {
    c = std::make_unique<Case>();
    c->dir.Write("NODELIST.122", SyntheticNodelist(nets, perNet));
  }
  return *c;
}

int Import(const Case& c, std::vector<long> nets) {
  zvldata::ImportOptions options;
  options.nodelist = c.list;
  options.dir = c.out;
  options.selection.nets = std::move(nets);
  std::ostringstream out, err;
  return zvldata::RunImport(options, out, err);
}

// 500 to 5,000 entries in ten nets.
void ImportNodelist(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const Case& c = ListOf(10, entries / 10);
  for (auto _ : state) {
    if (Import(c, {}) != 0) state.SkipWithError("import failed");
  }
  state.SetComplexityN(entries);
}
BENCHMARK(ImportNodelist)->Arg(500)->Arg(1000)->Arg(2000)->Arg(5000)->Complexity(benchmark::oN);

// 40,000 lines in eight nets; --net keeps the 5,000 of the second.
void ImportOneNetOf40000(benchmark::State& state) {
  const Case& c = ListOf(8, 5000);
  for (auto _ : state) {
    if (Import(c, {102}) != 0) state.SkipWithError("import failed");
  }
}
BENCHMARK(ImportOneNetOf40000);

// build of the very records the 5,000-entry import writes, from the CSV
// that import --csv gives.
void BuildSameRecords(benchmark::State& state) {
  const Case& c = ListOf(10, 500);
  {
    std::ostringstream csv, err;
    zvldata::RunZvldata({"import", "--csv", c.list}, csv, err);
    c.dir.Write("nodes.csv", csv.str());
  }
  for (auto _ : state) {
    std::ostringstream out, err;
    if (zvldata::RunBuild(c.csv, c.out, out, err) != 0) state.SkipWithError("build failed");
  }
}
BENCHMARK(BuildSameRecords);

// import --csv of the 5,000-entry list in process: read, CRC, every entry
// made a record and a CSV row; nothing written but the CSV, kept in memory.
void ParseList(benchmark::State& state) {
  const Case& c = ListOf(10, 500);
  for (auto _ : state) {
    std::ostringstream csv, err;
    if (zvldata::RunZvldata({"import", "--csv", c.list}, csv, err) != 0) {
      state.SkipWithError("import --csv failed");
    }
    benchmark::DoNotOptimize(csv.str().size());
  }
}
BENCHMARK(ParseList)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zvl::bench
