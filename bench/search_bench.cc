// A prefix search and an index load through the door, each against the
// least a program could do with the same file read the same way.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_support.h"
#include "browse/list_by_options.h"
#include "browse/search.h"
#include "data/index_file.h"
#include "directory/key_case.h"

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

// The floor: the file, open from the start as the door holds it, counted
// and read as the door reads it, 1,024 records (about 128 KB, within the
// cache) a call, and the state field of each record folded through the
// same table as the door's and compared with the key.
void SearchFloor(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  const std::string path = DirWithRecords(records).path() + "/STATE.DAT";
  constexpr int kPerRead = 1024;
  constexpr size_t kLength = 126;
  std::vector<unsigned char> buffer(kPerRead * kLength);
  RecordOrder order{};
  const std::string key = "TX";
  int found = 0;
  const int fd = open(path.c_str(), O_RDONLY);
  for (auto _ : state) {
    struct stat st {};
    fstat(fd, &st);
    const int count = static_cast<int>(st.st_size / static_cast<off_t>(kLength));
    found = 0;
    for (int first = 1; first <= count; first += kPerRead) {
      const int n = std::min(kPerRead, count - first + 1);
      const ssize_t got = pread(fd, buffer.data(), static_cast<size_t>(n) * kLength,
                                static_cast<off_t>(first - 1) * static_cast<off_t>(kLength));
      benchmark::DoNotOptimize(got);
      const unsigned char* field = buffer.data();
      for (int k = first; k < first + n; ++k, field += kLength) {
        size_t i = 0;
        while (i < key.size() && kCp437Upper[field[i]] == static_cast<unsigned char>(key[i])) ++i;
        if (i == key.size() && found < kOrderSize) {
          order[static_cast<size_t>(++found)] = static_cast<int16_t>(k);
        }
      }
    }
    benchmark::DoNotOptimize(order.data());
  }
  close(fd);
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

// The floor: the index, open from the start as the door holds it, its
// length asked, its 20,000 bytes read with one call, and each 4-byte entry
// read by the same rule as the door's (blanks skipped wherever they stand,
// digits up to the first other byte) into the order.
void LoadIndexFloor(benchmark::State& state) {
  const std::string path = DirWithRecords(5000).path() + "/STATE.SDX";
  std::array<char, 20000> buffer{};
  RecordOrder order{};
  const int fd = open(path.c_str(), O_RDONLY);
  for (auto _ : state) {
    struct stat st {};
    fstat(fd, &st);
    const ssize_t got =
        pread(fd, buffer.data(), std::min(buffer.size(), static_cast<size_t>(st.st_size)), 0);
    benchmark::DoNotOptimize(got);
    for (size_t i = 0; i < buffer.size() / 4; ++i) {
      int value = 0;
      for (const char c : std::string_view(buffer.data() + i * 4, 4)) {
        if (c == ' ') continue;
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
      }
      order[i + 1] = static_cast<int16_t>(value);
    }
    benchmark::DoNotOptimize(order.data());
  }
  close(fd);
}

BENCHMARK(SearchDoor)->Arg(5000)->Arg(32767)->Unit(benchmark::kMicrosecond);
BENCHMARK(SearchFloor)->Arg(5000)->Arg(32767)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadIndexDoor)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadIndexFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zvl::bench
