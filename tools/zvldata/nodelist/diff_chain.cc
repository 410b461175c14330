#include "zvldata/nodelist/diff_chain.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "zvldata/nodelist/nodediff.h"
#include "zvldata/nodelist/nodelist.h"

namespace zvldata {
namespace {

// Day numbers run to 366 in a leap year; a cycle of 366 keeps every
// weekly step short whichever year it is.
constexpr int kDays = 366;

// A list's day: what its first line states, else its name's.
int DayOf(const LoadedListFile& f) {
  const std::string_view bytes = f.bytes;
  if (const std::optional<int> day = StatedDay(bytes.substr(0, bytes.find('\n')))) return *day;
  return f.file.day;
}

// The newest of `days` on the year's circle: the one just before the
// largest gap. A tie keeps the gap across the year's end, so the highest
// day wins.
int NewestDay(std::vector<int> days) {
  std::sort(days.begin(), days.end());
  days.erase(std::unique(days.begin(), days.end()), days.end());
  int newest = days.back();
  int widest = days.front() + kDays - days.back();
  for (size_t i = 0; i + 1 < days.size(); ++i) {
    if (days[i + 1] - days[i] > widest) {
      widest = days[i + 1] - days[i];
      newest = days[i];
    }
  }
  return newest;
}

std::string ThreeDigits(int day) {
  std::string s = std::to_string(day);
  return std::string(3 - std::min<size_t>(3, s.size()), '0') + s;
}

}  // namespace

bool IsLaterDay(int later, int day, bool twoDigits) {
  const int cycle = twoDigits ? 100 : kDays;
  const int step = (((later - day) % cycle) + cycle) % cycle;
  return step > 0 && step <= cycle / 2;
}

size_t NewestList(const std::vector<LoadedListFile>& files, int& day) {
  std::vector<int> days(files.size(), 0);
  std::vector<int> listDays;
  for (size_t i = 0; i < files.size(); ++i) {
    if (files[i].file.isDiff) continue;
    days[i] = DayOf(files[i]);
    listDays.push_back(days[i]);
  }
  day = NewestDay(listDays);
  // Of the lists of that day, the last modified: a list of the same day a
  // year ago is older. Then a plain one: it is the one an earlier update
  // made, or the sysop unpacked.
  size_t start = 0;
  bool found = false;
  for (size_t i = 0; i < files.size(); ++i) {
    if (files[i].file.isDiff || days[i] != day) continue;
    const LoadedListFile& best = files[start];
    if (!found || files[i].modified > best.modified ||
        (files[i].modified == best.modified && best.file.packed && !files[i].file.packed)) {
      start = i;
    }
    found = true;
  }
  return start;
}

bool FollowDiffs(const std::vector<LoadedListFile>& files, const std::string& listBase,
                 DiffChain& chain, std::string& error) {
  chain = DiffChain{};
  int newest = 0;
  chain.start = NewestList(files, newest);

  std::string current = files[chain.start].bytes;
  int currentDay = newest;
  std::vector<bool> used(files.size(), false);
  std::vector<std::vector<std::string_view>> diffs(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    if (files[i].file.isDiff) diffs[i] = SplitListLines(files[i].bytes);
  }
  for (bool more = true; more;) {
    more = false;
    const std::vector<std::string_view> list = SplitListLines(current);
    if (list.empty()) break;
    for (size_t i = 0; i < files.size(); ++i) {
      if (!files[i].file.isDiff || used[i]) continue;
      const std::vector<std::string_view>& diff = diffs[i];
      if (diff.empty() || diff[0] != list[0]) continue;
      used[i] = true;
      NewList made;
      std::string why;
      if (!MakeNewList(list, diff, made, why)) {
        error = files[i].path + ": " + why;
        return false;
      }
      if (!made.stated) chain.withoutCrc.push_back(i);
      // The new list's day: its first line's, else the diff's name's
      // (whose last two digits follow the old day when it was packed).
      const std::optional<int> stated = StatedDay(made.lines[0]);
      int day = stated.value_or(files[i].file.day);
      if (!stated && files[i].file.packed) {
        day = currentDay + (((files[i].file.day - currentDay % 100) % 100) + 100) % 100;
        if (day > kDays) day -= kDays;
      }
      current = ListFileBytes(made.lines);
      currentDay = day;
      chain.applied.push_back(i);
      more = true;
      break;
    }
  }
  if (!chain.applied.empty()) {
    chain.made = current;
    chain.madeName = listBase + "." + ThreeDigits(currentDay);
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (files[i].file.isDiff && !used[i] &&
        IsLaterDay(files[i].file.day, currentDay, files[i].file.packed)) {
      chain.passedOver.push_back(i);
    }
  }
  return true;
}

}  // namespace zvldata
