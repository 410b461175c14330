/*
 * Builds and recognises the names of the working files kept next to a target, so that a clean-up
 * can tell whose they are. Format and ParseBesideName share one table of words, which keeps
 * writing and reading in step. The pid read from a name goes to LeftByAStoppedRun, which tells
 * whether its owner may still be at work.
 */
#include "zvldata/store/beside_name.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace zvldata {
namespace {

constexpr std::string_view kMark = ".zvldata-";

struct KindWord {
  BesideName::Kind kind;
  std::string_view word;  // between the mark and the pid
};

// kTemp must stay last: its empty word matches the start of any text, and ParseBesideName takes
// the first match.
constexpr KindWord kKinds[] = {
    {BesideName::Kind::kNew, "new-"},
    {BesideName::Kind::kOld, "old-"},
    {BesideName::Kind::kTemp, ""},
};

}  // namespace

std::string Format(const BesideName& beside) {
  std::string out = "." + beside.name + std::string(kMark);
  if (beside.kind == BesideName::Kind::kLock) return out + "lock";
  for (const KindWord& k : kKinds) {
    if (k.kind == beside.kind) out += k.word;
  }
  return out + std::to_string(beside.pid);
}

std::optional<BesideName> ParseBesideName(std::string_view entry) {
  // The last mark counts, as NAME may contain one itself: ".A.zvldata-new-5.zvldata-lock" is the
  // lock of "A.zvldata-new-5". A mark before position 2 would leave NAME empty.
  const size_t mark = entry.rfind(kMark);
  if (entry.size() < 2 || entry[0] != '.' || mark == std::string_view::npos || mark < 2) {
    return std::nullopt;
  }
  BesideName beside;
  beside.name = std::string(entry.substr(1, mark - 1));
  std::string_view rest = entry.substr(mark + kMark.size());
  if (rest == "lock") {
    beside.kind = BesideName::Kind::kLock;
    return beside;
  }
  for (const KindWord& k : kKinds) {
    if (rest.substr(0, k.word.size()) != k.word) continue;
    const std::string_view digits = rest.substr(k.word.size());
    // Nine digits: more than any pid, and no overflow.
    if (digits.empty() || digits.size() > 9 || digits[0] == '0' ||
        digits.find_first_not_of("0123456789") != std::string_view::npos) {
      return std::nullopt;
    }
    beside.kind = k.kind;
    beside.pid = static_cast<pid_t>(std::stol(std::string(digits)));
    return beside;
  }
  return std::nullopt;
}

std::string OwnBesideName(const std::string& name, BesideName::Kind kind) {
  return Format({name, kind, ::getpid()});
}

bool LeftByAStoppedRun(pid_t pid) {
  // Signal 0 sends nothing and only tests for the process. Only ESRCH means it is gone; EPERM
  // means it runs under another user. Zero and negative pids would address process groups, so they
  // are ruled out first.
  return pid > 0 && (pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH));
}

}  // namespace zvldata
