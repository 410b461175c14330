// Runs every benchmark, then prints each figure against its baseline from
// the same run, so the ratios hold on a busy machine too.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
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
      if (run.error_occurred || run.iterations == 0) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      const std::string name = run.run_name.str();
      if (!median && medians_.count(name) > 0) continue;
      if (median) medians_.insert(name);
      zvl::bench::Timings()[name] = run.real_accumulated_time / static_cast<double>(run.iterations);
    }
    ConsoleReporter::ReportRuns(runs);
  }

 private:
  std::set<std::string> medians_;
};

void Ratio(const char* what, const std::string& measured, const std::string& baseline,
           double goal) {
  auto& t = zvl::bench::Timings();
  if (!t.count(measured) || !t.count(baseline)) return;
  const double ratio = t[measured] / t[baseline];
  std::printf("  %-32s %9.1f us vs %9.1f us  %5.2fx", what, t[measured] * 1e6, t[baseline] * 1e6,
              ratio);
  if (goal > 0) std::printf("  (goal %.1fx: %s)", goal, ratio <= goal ? "met" : "MISSED");
  std::printf("\n");
}

std::string DoorNextToUs() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (self.parent_path() / "zvldoor").string();
}

}  // namespace

int main(int argc, char** argv) {
  // Our own flag first: --door=PATH, the program the pty figures run.
  std::string door = DoorNextToUs();
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--door=", 0) == 0) {
      door = a.substr(7);
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  KeepingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nTimes against their floors (same run):\n");
  Ratio("prefix search, 5,000 records", "SearchDoor/5000", "SearchFloor/5000", 1.2);
  Ratio("prefix search, 32,767 records", "SearchDoor/32767", "SearchFloor/32767", 1.2);
  Ratio("LoadIndex, 5,000 entries", "LoadIndexDoor", "LoadIndexFloor", 0);
  Ratio("import 5,000 vs build of them", "ImportNodelist/5000", "BuildSameRecords", 1.1);
  Ratio("import 5,000 of 40,000 lines", "ImportOneNetOf40000", "BuildSameRecords", 3.0);
  // Linear growth: ten times the entries, at most about ten times the time.
  Ratio("import 5,000 vs 500 entries", "ImportNodelist/5000", "ImportNodelist/500", 10.0 * 1.5);
  Ratio("update 5,000 with 2 diffs vs import", "UpdateTwoDiffs", "ImportOfUpdated", 2.0);
  std::printf("\n");
  zvl::bench::ReportScreenBytes();
  std::printf("\n");
  zvl::bench::ReportRealBinary(door);
  benchmark::Shutdown();
  return 0;
}
