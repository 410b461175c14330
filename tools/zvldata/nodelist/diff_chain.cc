#include "zvldata/nodelist/diff_chain.h"

#include <algorithm>
#include <optional>

#include "zvldata/nodelist/archive.h"
#include "zvldata/nodelist/nodediff.h"
#include "zvldata/nodelist/nodelist.h"

namespace zvldata {
namespace {

// Day numbers run to 366 in a leap year; a cycle of 366 keeps every
// weekly step short whichever year it is.
constexpr int kDays = 366;

std::string ThreeDigits(int day) {
  std::string s = std::to_string(day);
  return std::string(3 - std::min<size_t>(3, s.size()), '0') + s;
}

}  // namespace

int ListDay(std::string_view bytes, int nameDay) {
  const std::optional<int> day = StatedDay(bytes.substr(0, bytes.find('\n')));
  return day.value_or(nameDay);
}

bool IsLaterDay(int later, int day, bool twoDigits) {
  const int cycle = twoDigits ? 100 : kDays;
  const int step = (((later - day) % cycle) + cycle) % cycle;
  return step > 0 && step <= cycle / 2;
}

bool FollowDiffs(const std::string& list, int day, const std::vector<ChainDiff>& diffs,
                 const DiffReader& read, const std::string& listBase, DiffChain& chain,
                 std::string& error) {
  chain = DiffChain{};
  std::string current;  // the newest list made, once a diff applied
  int currentDay = day;
  std::vector<bool> used(diffs.size(), false);
  for (bool more = true; more;) {
    more = false;
    const std::vector<std::string_view> lines =
        SplitListLines(chain.applied.empty() ? std::string_view(list) : std::string_view(current));
    if (lines.empty()) break;
    for (size_t i = 0; i < diffs.size(); ++i) {
      if (used[i] || diffs[i].firstLine != lines[0]) continue;
      used[i] = true;
      std::string bytes;
      if (!read(i, bytes, error)) return false;
      NewList made;
      std::string why;
      if (!MakeNewList(lines, SplitListLines(bytes), made, why)) {
        error = diffs[i].path + ": " + why;
        return false;
      }
      // Each diff may add as many lines as it holds: the chain's lines are
      // held to a list's, as its bytes are.
      if (made.lines.size() > kMaxListLines) {
        error = diffs[i].path + ": the list it makes would have more than " +
                std::to_string(kMaxListLines) + " lines, more than any nodelist: refused";
        return false;
      }
      if (!made.stated) chain.withoutCrc.push_back(i);
      // The new list's day: its first line's, else the diff's name's
      // (whose last two digits follow the old day when it was packed).
      const std::optional<int> stated = StatedDay(made.lines[0]);
      const ListFileName& named = diffs[i].file.file;
      int newDay = stated.value_or(named.day);
      if (!stated && named.packed) {
        newDay = currentDay + (((named.day - currentDay % 100) % 100) + 100) % 100;
        // Past the year's last day: the first day of the new year that
        // ends in those digits (day 4 after day 362, never day 38).
        if (newDay > kDays) newDay = named.day == 0 ? 100 : named.day;
      }
      std::string next = ListFileBytes(made.lines);
      current = std::move(next);
      currentDay = newDay;
      chain.madeCrc = made.crc;
      chain.applied.push_back(i);
      more = true;
      break;
    }
  }
  if (!chain.applied.empty()) {
    chain.made = std::move(current);
    chain.madeName = listBase + "." + ThreeDigits(currentDay);
  }
  for (size_t i = 0; i < diffs.size(); ++i) {
    if (!used[i]) chain.passedOver.push_back(i);
  }
  return true;
}

}  // namespace zvldata
