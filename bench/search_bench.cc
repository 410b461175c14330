// A prefix search and an index load through the door, each against the
// least a program could do with the same file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

#include "bench/bench_support.h"
#include "browse/list_by_options.h"
#include "browse/search.h"
#include "data/index_file.h"

namespace zvl::bench {
namespace {

// One folder per STATE.DAT size, made once.
const TempDir& DirWithRecords(int records) {
  static std::map<int, std::unique_ptr<TempDir>> dirs;
  auto& dir = dirs[records];
  if (!dir) {
    dir = std::make_unique<TempDir>();
    dir->Write("STATE.DAT", StateFileBytes(records));
    dir->Write("STATE.SDX", IndexFileBytes(5000));
  }
  return *dir;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

void SearchDoor(benchmark::State& state) {
  BenchDoor d(DirWithRecords(static_cast<int>(state.range(0))).path());
  const ListOption& byState = ListOptionFor(List::State, 1);
  int16_t found = 0;
  for (auto _ : state) {
    found = SearchRecords(*d.door, byState, "tx");
    benchmark::DoNotOptimize(found);
  }
  state.counters["matches"] = found;
}

// The floor: the whole file in one read, the state field of each record
// compared, upper-cased, with the key.
void SearchFloor(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  const std::string path = DirWithRecords(records).path() + "/STATE.DAT";
  std::string buffer(static_cast<size_t>(records) * 126, ' ');
  RecordOrder order{};
  const std::string key = "TX";
  int found = 0;
  for (auto _ : state) {
    const int fd = open(path.c_str(), O_RDONLY);
    struct stat st {};
    fstat(fd, &st);
    const ssize_t got = pread(fd, buffer.data(), static_cast<size_t>(st.st_size), 0);
    close(fd);
    benchmark::DoNotOptimize(got);
    found = 0;
    for (int k = 1; k <= records; ++k) {
      const char* field = buffer.data() + static_cast<size_t>(k - 1) * 126;
      size_t i = 0;
      while (i < key.size() && Upper(field[i]) == key[i]) ++i;
      if (i == key.size() && found < kOrderSize)
        order[static_cast<size_t>(++found)] = static_cast<int16_t>(k);
    }
    benchmark::DoNotOptimize(order.data());
  }
  state.counters["matches"] = found;
}

void LoadIndexDoor(benchmark::State& state) {
  BenchDoor d(DirWithRecords(5000).path());
  int16_t count = 0;
  for (auto _ : state) {
    count = LoadIndex(*d.door, "STATE.SDX", *d.door->stateOrder);
    benchmark::DoNotOptimize(count);
  }
  state.counters["entries"] = count;
}

// The floor: the 20,000 bytes read with one call.
void LoadIndexFloor(benchmark::State& state) {
  const std::string path = DirWithRecords(5000).path() + "/STATE.SDX";
  std::string buffer(20000, ' ');
  for (auto _ : state) {
    const int fd = open(path.c_str(), O_RDONLY);
    const ssize_t got = pread(fd, buffer.data(), buffer.size(), 0);
    close(fd);
    benchmark::DoNotOptimize(got);
    benchmark::DoNotOptimize(buffer.data());
  }
}

BENCHMARK(SearchDoor)->Arg(5000)->Arg(32767)->Unit(benchmark::kMicrosecond);
BENCHMARK(SearchFloor)->Arg(5000)->Arg(32767)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadIndexDoor)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadIndexFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zvl::bench
