// The weekly run that finds DIR current, in an NLDIR that holds the files
// of 300 weeks as a sysop's does (the mailer never prunes it), against an
// import of the week's list. The weeks are made from the real lists of
// fsxNet and tqwNet (read where ZVL_REAL_LISTS says, /work/shared/data by
// default, never copied into the project): each week the list of that day,
// its first line stating the day and the CRC, dated a week after the one
// before, under the name the network gives it, plain or packed, so later
// years write over the names of earlier ones.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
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

constexpr int kWeeks = 300;

std::string RealListsFolder() {
  const char* set = std::getenv("ZVL_REAL_LISTS");
  return set != nullptr && *set != '\0' ? set : "/work/shared/data";
}

std::string ThreeDigits(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%03d", n);
  return text;
}

// The real list as it would have been on `day`: its first line up to "Day
// number", then the day and the CRC of the rest, which is kept as it is.
std::string ListOfDay(const std::string& real, int day) {
  const size_t lineEnd = real.find("\r\n");
  const size_t dayAt = real.find("Day number");
  if (lineEnd == std::string::npos || dayAt == std::string::npos || dayAt > lineEnd) return {};
  std::string body = real.substr(lineEnd + 2);
  if (!body.empty() && body.back() == '\x1A') body.pop_back();
  char crc[8];
  std::snprintf(crc, sizeof crc, "%05u", static_cast<unsigned>(zvldata::Crc16(body)));
  return real.substr(0, dayAt) + "Day number " + std::to_string(day) + " : " + crc + "\r\n" + body +
         "\x1A";
}

struct HistoryCase {
  const char* file;  // in the real lists' folder
  const char* base;  // the network's name for its lists
  bool packed;       // BASE.Znn, a ZIP holding BASE.nnn
};

constexpr HistoryCase kCases[] = {
    {"FSXNET.233", "FSXNET", true},
    {"tqwnet.233", "tqwnet", false},
    {"tqwnet.233", "tqwnet", true},
};

int Run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  return zvldata::RunZvldata(args, out, err);
}

struct History : UpdateFolders {
  std::string base;
  std::string newest;  // the week's list, as import is given it
  std::string error;   // why there is none

  explicit History(const HistoryCase& c) : base(c.base) {
    const std::string real = testing::ReadFileBytes(RealListsFolder() + "/" + c.file);
    if (real.empty()) {
      error = "no " + RealListsFolder() + "/" + c.file + " (ZVL_REAL_LISTS names the folder)";
      return;
    }
#ifndef ZVL_HAVE_LIBARCHIVE
    if (c.packed) {
      error = "built without libarchive";
      return;
    }
#endif
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    for (int week = 0; week < kWeeks; ++week) {
      // The last week is day 233; each before it a week earlier.
      const int day = ((233 - 7 * (kWeeks - 1 - week) - 1) % 365 + 365) % 365 + 1;
      const std::string inner = base + "." + ThreeDigits(day);
      std::string bytes = ListOfDay(real, day);
      std::string name = inner;
#ifdef ZVL_HAVE_LIBARCHIVE
      if (c.packed) {
        name = base + ".Z" + ThreeDigits(day).substr(1);
        bytes = zvldata::testing::MakeZip({{inner, bytes}});
      }
#endif
      scratch.Write("nodelists/" + name, bytes);
      timespec times[2] = {now, now};
      times[0].tv_sec = times[1].tv_sec =
          now.tv_sec - static_cast<long>(kWeeks - 1 - week) * 7 * 86400;
      utimensat(AT_FDCWD, (nl + "/" + name).c_str(), times, 0);
      newest = nl + "/" + name;
    }
    if (Run({"update", "--quiet", "--list-name", base, nl, dir}) != 0) error = "update failed";
  }
};

// The case the benchmark's argument names, made once; none, the benchmark
// skipped saying why, when it could not be made.
History* HistoryFor(benchmark::State& state) {
  static std::unique_ptr<History> cases[std::size(kCases)];
  auto& h = cases[static_cast<size_t>(state.range(0))];
  if (!h) h = std::make_unique<History>(kCases[state.range(0)]);
  if (h->error.empty()) return h.get();
  state.SkipWithError(h->error.c_str());
  return nullptr;
}

void UpdateCurrentHistory(benchmark::State& state) {
  History* h = HistoryFor(state);
  if (h == nullptr) return;
  for (auto _ : state) {
    if (Run({"update", "--quiet", "--list-name", h->base, h->nl, h->dir}) != 0) {
      state.SkipWithError("update failed");
    }
  }
}
BENCHMARK(UpdateCurrentHistory)->DenseRange(0, 2)->ArgName("case")->Unit(benchmark::kMillisecond);

// The baseline: import of the week's list that DIR is current with.
void ImportOfHistory(benchmark::State& state) {
  History* h = HistoryFor(state);
  if (h == nullptr) return;
  for (auto _ : state) {
    if (Run({"import", h->newest, h->importDir}) != 0) state.SkipWithError("import failed");
  }
}
BENCHMARK(ImportOfHistory)->DenseRange(0, 2)->ArgName("case")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zvl::bench
