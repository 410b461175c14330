// Runs every benchmark, then prints each figure against its baseline from
// the same run, so the ratios hold on a busy machine too.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "bench/bench_support.h"

namespace {

// Keeps each benchmark's time per iteration, in seconds: the median of its
// repetitions when it was repeated, else its one run.
class KeepingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) zvl::bench::Skipped()[run.run_name.str()] = run.error_message;
      if (run.error_occurred || run.iterations == 0) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      const std::string name = run.run_name.str();
      if (!median && medians_.count(name) > 0) continue;
      if (median) medians_.insert(name);
      const auto iterations = static_cast<double>(run.iterations);
      zvl::bench::Timings()[name] = run.real_accumulated_time / iterations;
      zvl::bench::CpuTimings()[name] = run.cpu_accumulated_time / iterations;
    }
    ConsoleReporter::ReportRuns(runs);
  }

 private:
  std::set<std::string> medians_;
};

// One figure against its baseline, by the time each took (wall clock);
// `cpu` adds the ratio of their processor times where the two differ for
// a reason of their own (one waits on fsync more than the other).
void Ratio(const char* what, const std::string& measured, const std::string& baseline, double goal,
           bool cpu = false) {
  auto& t = zvl::bench::Timings();
  if (!t.count(measured) || !t.count(baseline)) {
    // Left out by a filter: nothing to say. Skipped: why.
    for (const std::string& name : {measured, baseline}) {
      if (const auto it = zvl::bench::Skipped().find(name); it != zvl::bench::Skipped().end()) {
        std::printf("  %-40s not measured: %s\n", what, it->second.c_str());
        return;
      }
    }
    return;
  }
  const double ratio = t[measured] / t[baseline];
  std::printf("  %-40s %9.1f us vs %9.1f us  %5.2fx", what, t[measured] * 1e6, t[baseline] * 1e6,
              ratio);
  if (goal > 0) std::printf("  (goal %.2gx: %s)", goal, zvl::bench::Goal(ratio <= goal));
  if (cpu) {
    auto& c = zvl::bench::CpuTimings();
    std::printf("  [CPU %.2fx]", c[measured] / c[baseline]);
  }
  std::printf("\n");
}

std::string DoorNextToUs() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (self.parent_path() / "zvldoor").string();
}

}  // namespace

int main(int argc, char** argv) {
  // glibc moves its mmap and trim thresholds up as large blocks are freed,
  // so a run of many in one process otherwise pays for fresh pages or not
  // by which benchmarks ran before it (update's figure went from 1.1x to
  // 2.8x of import's with the order). Fixed, every run reuses the heap.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
  // Our own flags first: --door=PATH, the program the pty figures run;
  // --peer-list=PATH writes the list the parse is measured on, and
  // --parse-list=PATH prints the parse's median time on a list, for
  // bench/nodelist_peer.sh, and runs nothing else.
  std::string door = DoorNextToUs();
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--door=", 0) == 0) {
      door = a.substr(7);
    } else if (a.rfind("--peer-list=", 0) == 0) {
      std::ofstream(a.substr(12), std::ios::binary) << zvl::bench::SyntheticNodelist(10, 500);
      return 0;
    } else if (a.rfind("--parse-list=", 0) == 0) {
      const double ms = zvl::bench::ParseListMilliseconds(a.substr(13));
      std::printf("%.3f\n", ms);
      return ms < 0 ? 1 : 0;
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  KeepingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nTimes against their floors (same run):\n");
  Ratio("prefix search, 5,000 records", "SearchDoor/5000", "SearchFloor/5000", 1.1);
  Ratio("prefix search, 32,767 records", "SearchDoor/32767", "SearchFloor/32767", 1.1);
  Ratio("LoadIndex, 5,000 entries", "LoadIndexDoor", "LoadIndexFloor", 1.2);
  Ratio("import 5,000 vs build of them", "ImportNodelist/5000", "BuildSameRecords", 1.1);
  Ratio("import 5,000 of 40,000 lines", "ImportOneNetOf40000", "BuildSameRecords", 3.0);
  // Linear growth: ten times the entries, at most about ten times the time.
  Ratio("import 5,000 vs 500 entries", "ImportNodelist/5000", "ImportNodelist/500", 10.0 * 1.5);
  // An update writes the list it made and the stamp as well (three fsyncs more).
  Ratio("update 5,000 with 1 diff vs import", "UpdateWithDiffs/diffs:1", "ImportOfUpdated/diffs:1",
        1.2, true);
  Ratio("update 5,000 with 2 diffs vs import", "UpdateWithDiffs/diffs:2", "ImportOfUpdated/diffs:2",
        1.2, true);
  // A week with nothing new: told from the stamp and NLDIR's listing.
  Ratio("update of a current DIR vs import", "UpdateCurrent/packed:0", "ImportOfCurrent/packed:0",
        0.2, true);
  Ratio("the same, the list packed", "UpdateCurrent/packed:1", "ImportOfCurrent/packed:1", 0.2,
        true);
  Ratio("the same, 300 weeks: fsxNet packed", "UpdateCurrentHistory/case:0",
        "ImportOfHistory/case:0", 0.2, true);
  Ratio("the same, 300 weeks: tqwNet plain", "UpdateCurrentHistory/case:1",
        "ImportOfHistory/case:1", 0.2, true);
  Ratio("the same, 300 weeks: tqwNet packed", "UpdateCurrentHistory/case:2",
        "ImportOfHistory/case:2", 0.2, true);
  if (const auto& t = zvl::bench::Timings(); t.count("ParseList")) {
    std::printf("  %-40s %9.1f us  (bench/nodelist_peer.sh sets it against the npm peer)\n",
                "import --csv of 5,000 entries, in process", t.at("ParseList") * 1e6);
  }
  std::printf("\n");
  zvl::bench::ReportScreenBytes();
  std::printf("\n");
  zvl::bench::ReportRealBinary(door);
  const auto [met, missed] = zvl::bench::GoalCount();
  std::printf("\nGoals: %d met, %d missed%s\n", met, missed,
              missed > 0 ? " (marked MISSED above)" : "");
  benchmark::Shutdown();
  return 0;
}
