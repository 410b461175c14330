#include "kit/drop_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "kit/absolute_path.h"
#include "kit/outside_text.h"

namespace zvl {
namespace {

// No real drop file comes near this; a bigger one is read only this far.
constexpr size_t kMaxFileBytes = size_t{64} * 1024;
// The code a data file that is no plain file fails with (the door's "path
// or file access" error), so both refusals read alike.
constexpr int kNotAPlainFileCode = 75;
// Values at or above this mean "unlimited" to the BBSes that write them.
constexpr long kUnlimited = 32767;

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

// The file's lines, numbered from 1 (lines[0] is unused), each trimmed.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
  const size_t eof = bytes.find('\x1a');
  if (eof != std::string_view::npos) bytes = bytes.substr(0, eof);
  std::vector<std::string_view> lines{std::string_view{}};
  while (!bytes.empty()) {
    const size_t lf = bytes.find('\n');
    lines.push_back(Trim(bytes.substr(0, lf)));
    if (lf == std::string_view::npos) break;
    bytes.remove_prefix(lf + 1);
  }
  // Blank lines at the very end say nothing.
  while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return lines;
}

// The leading, optionally signed, integer of `s`; junk after it is fine.
// Saturates instead of overflowing.
bool LeadingInt(std::string_view s, long& value) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
  long v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    if (v < 100000000) v = v * 10 + (s[i] - '0');
  }
  value = negative ? -v : v;
  return true;
}

double ClampSeconds(double seconds) {
  constexpr double kMax = kMaxMinutes * 60.0;
  if (seconds <= 0 || seconds > kMax) return kMax;
  return seconds;
}

double MinutesToSeconds(long minutes) {
  return minutes >= kUnlimited ? kMaxMinutes * 60.0
                               : ClampSeconds(static_cast<double>(minutes) * 60);
}

// DOOR32.SYS line 4, the BBS's name: "WWIV 5.9.0" and the like.
bool WritesSeconds(std::string_view bbsName) {
  return bbsName.size() > 5 && SameNoCase(bbsName.substr(0, 5), "WWIV ");
}

bool IsNotAvailable(std::string_view s) { return s.empty() || SameNoCase(s, "N/A"); }

class Reader {
 public:
  Reader(std::string_view label, std::string_view bytes, std::string& err)
      : label_(label), lines_(SplitLines(bytes)), err_(err) {}

  bool empty() const { return lines_.size() <= 1; }
  size_t count() const { return lines_.size() - 1; }
  bool Has(size_t n) const { return n < lines_.size(); }
  std::string_view Line(size_t n) const { return Has(n) ? lines_[n] : std::string_view{}; }

  bool Fail(size_t n, std::string_view what) {
    err_ = std::string(label_) + " line " + std::to_string(n) + ": " + std::string(what);
    return false;
  }
  bool FailFile(std::string_view what) {
    err_ = std::string(label_) + ": " + std::string(what);
    return false;
  }
  // A number line that must be there.
  bool Number(size_t n, std::string_view what, long& value) {
    if (!Has(n)) return Fail(n, std::string(what) + " is missing");
    if (!LeadingInt(Line(n), value)) {
      return Fail(n, std::string(what) + " \"" + OutsideText(Line(n)) + "\" is not a number");
    }
    return true;
  }

 private:
  std::string_view label_;
  std::vector<std::string_view> lines_;
  std::string& err_;
};

void SetSysop(DropFile& out, std::string_view first, std::string_view last) {
  if (IsNotAvailable(first) && IsNotAvailable(last)) return;
  if (last.empty()) {
    // Some writers put the whole name on the first line.
    SplitName(first, out.caller.sysopFirstName, out.caller.sysopLastName);
  } else {
    out.caller.sysopFirstName = std::string(IsNotAvailable(first) ? "" : first);
    out.caller.sysopLastName = std::string(IsNotAvailable(last) ? "" : last);
  }
  out.hasSysop = true;
}

bool ParseDoor32(Reader& r, DropFile& out) {
  long commType = 0;
  if (!r.Number(1, "comm type", commType)) return false;
  out.commType = static_cast<int>(commType);
  long handle = -1;
  out.handle =
      LeadingInt(r.Line(2), handle) ? static_cast<int>(std::clamp(handle, -1L, 1L << 20)) : -1;
  const std::string_view real = r.Line(6);
  const std::string_view alias = r.Line(7);
  if (real.empty() && alias.empty()) return r.Fail(6, "no caller name");
  out.caller.userName = std::string(alias.empty() ? real : alias);
  SplitName(real.empty() ? alias : real, out.caller.callerName1, out.caller.callerName2);
  long left = 0;
  if (!r.Number(9, "time left", left)) return false;
  // WWIV writes seconds where the format has minutes (1680 for 28 minutes).
  out.caller.secondsLeft =
      WritesSeconds(r.Line(4)) ? ClampSeconds(static_cast<double>(left)) : MinutesToSeconds(left);
  long emulation = 1;
  if (r.Has(10) && LeadingInt(r.Line(10), emulation)) out.caller.ansi = emulation >= 1;
  return true;
}

bool ParseDoorSys(Reader& r, DropFile& out) {
  const std::string_view first = r.Line(1);
  if (first.size() < 3 || !SameNoCase(first.substr(0, 3), "COM")) {
    // The short DoorWay form: name, port, baud, minutes, G or M.
    out.caller.userName = std::string(first);
    SplitName(first, out.caller.callerName1, out.caller.callerName2);
    long minutes = 0;
    if (!r.Number(4, "minutes left", minutes)) return false;
    out.caller.secondsLeft = MinutesToSeconds(minutes);
    if (r.Has(5)) out.caller.ansi = Upper(r.Line(5).empty() ? 'G' : r.Line(5)[0]) == 'G';
    return true;
  }
  const std::string_view name = r.Line(10);
  if (name.empty()) return r.Fail(10, "no caller name");
  const std::string_view alias = r.Line(36);
  out.caller.userName = std::string(alias.empty() ? name : alias);
  SplitName(name, out.caller.callerName1, out.caller.callerName2);
  // Seconds are finer and disagree with the minutes line on some BBSes;
  // they win when they are believable.
  long seconds = 0;
  if (LeadingInt(r.Line(18), seconds) && seconds > 0 && seconds < kUnlimited) {
    out.caller.secondsLeft = ClampSeconds(static_cast<double>(seconds));
  } else {
    long minutes = 0;
    if (!r.Number(19, "minutes left", minutes)) return false;
    out.caller.secondsLeft = MinutesToSeconds(minutes);
  }
  if (r.Has(20)) {
    const std::string_view g = r.Line(20);
    out.caller.ansi = g.empty() || SameNoCase(g.substr(0, std::min<size_t>(g.size(), 2)), "GR") ||
                      SameNoCase(g.substr(0, std::min<size_t>(g.size(), 3)), "RIP");
  }
  if (r.Has(35)) SetSysop(out, r.Line(35), {});
  return true;
}

bool ParseDorInfo(Reader& r, DropFile& out) {
  SetSysop(out, r.Line(2), r.Line(3));
  const std::string_view first = r.Line(7);
  const std::string_view last = r.Line(8);
  if (first.empty()) return r.Fail(7, "no caller name");
  out.caller.userName = std::string(first);
  if (!last.empty()) out.caller.userName += " " + std::string(last);
  if (last.empty()) {
    SplitName(first, out.caller.callerName1, out.caller.callerName2);
  } else {
    out.caller.callerName1 = std::string(first);
    out.caller.callerName2 = std::string(last);
  }
  long graphics = 1;
  if (r.Has(10) && LeadingInt(r.Line(10), graphics)) out.caller.ansi = graphics != 0;
  long minutes = 0;
  if (!r.Number(12, "minutes left", minutes)) return false;
  out.caller.secondsLeft = MinutesToSeconds(minutes);
  return true;
}

std::string_view BaseName(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool ReadWhole(const std::string& path, std::string& bytes, std::string& err) {
  // Without blocking and never as a terminal: a FIFO in the drop file's
  // place would hold the door at start-up for good, a device would be read
  // without end. Only a plain file is a drop file.
  int fd;
  do {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    err = path + ": cannot read: " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    err = path + ": open failed: " + std::strerror(EINVAL) + " (code " +
          std::to_string(kNotAPlainFileCode) + "): a drop file must be a plain file";
    close(fd);
    return false;
  }
  bytes.resize(kMaxFileBytes);
  size_t have = 0;
  while (have < bytes.size()) {
    const ssize_t got = read(fd, bytes.data() + have, bytes.size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      err = path + ": cannot read: " + std::strerror(errno);
      close(fd);
      return false;
    }
    if (got == 0) break;
    have += static_cast<size_t>(got);
  }
  close(fd);
  bytes.resize(have);
  return true;
}

// The entry of `dir` named `name` in another case, the smallest such if
// there are several; empty when there is none.
std::string SameNameInDir(const std::string& dir, std::string_view name) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return {};
  std::string best;
  while (const dirent* e = readdir(d)) {
    const std::string_view entry = e->d_name;
    if (SameNoCase(entry, name) && (best.empty() || entry < best)) best = std::string(entry);
  }
  closedir(d);
  return best;
}

}  // namespace

void SplitName(std::string_view full, std::string& first, std::string& last) {
  full = Trim(full);
  const size_t blank = full.find(' ');
  first = std::string(full.substr(0, blank));
  last =
      blank == std::string_view::npos ? std::string() : std::string(Trim(full.substr(blank + 1)));
}

bool DropKindOf(std::string_view fileName, DropKind& kind) {
  const std::string_view base = BaseName(fileName);
  if (SameNoCase(base, "DOOR32.SYS")) {
    kind = DropKind::Door32;
    return true;
  }
  if (SameNoCase(base, "DOOR.SYS")) {
    kind = DropKind::DoorSys;
    return true;
  }
  if (base.size() == 12 && SameNoCase(base.substr(0, 7), "DORINFO") &&
      SameNoCase(base.substr(8), ".DEF") && base[7] != '.') {
    kind = DropKind::DorInfo;
    return true;
  }
  return false;
}

bool ParseDropFile(DropKind kind, std::string_view label, std::string_view bytes, DropFile& out,
                   std::string& err) {
  out = DropFile{};
  Reader r(label, bytes, err);
  if (r.empty()) return r.FailFile("the file is empty");
  switch (kind) {
    case DropKind::Door32:
      return ParseDoor32(r, out);
    case DropKind::DoorSys:
      return ParseDoorSys(r, out);
    case DropKind::DorInfo:
      return ParseDorInfo(r, out);
  }
  return false;
}

bool FindDropFile(const std::string& given, std::string& file, DropKind& kind, std::string& err) {
  const std::string path = AbsolutePath(given);
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    const int missing = errno;
    // BBSes differ in the case they write names in: DOOR32.SYS may be
    // there as door32.sys.
    if (missing == ENOENT && DropKindOf(path, kind)) {
      const size_t slash = path.rfind('/');
      const std::string dir =
          slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
      const std::string name = SameNameInDir(dir, std::string_view(path).substr(slash + 1));
      if (!name.empty()) {
        file = slash == std::string::npos ? name : dir + (dir.ends_with('/') ? "" : "/") + name;
        return true;
      }
    }
    err = path + ": cannot read: " + std::strerror(missing);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    if (!DropKindOf(path, kind)) {
      err = path + ": not a drop file name (DOOR32.SYS, DOOR.SYS or DORINFOn.DEF expected)";
      return false;
    }
    file = path;
    return true;
  }
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) {
    err = path + ": cannot read the directory: " + std::strerror(errno);
    return false;
  }
  // Rank of each name found: 0 DOOR32.SYS, 1 DOOR.SYS, 2 a node's DORINFO,
  // 3 DORINFO1.DEF. Ties (two node DORINFOs) go to the smaller name.
  std::array<std::string, 4> best;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    DropKind k;
    if (!DropKindOf(name, k)) continue;
    const size_t rank = k == DropKind::Door32    ? 0
                        : k == DropKind::DoorSys ? 1
                        : name[7] == '1'         ? 3
                                                 : 2;
    if (best[rank].empty() || name < best[rank]) best[rank] = name;
  }
  closedir(dir);
  for (const std::string& name : best) {
    if (name.empty()) continue;
    file = path + (path.ends_with('/') ? "" : "/") + name;
    DropKindOf(name, kind);
    return true;
  }
  err = path + ": no DOOR32.SYS, DOOR.SYS or DORINFOn.DEF in this directory";
  return false;
}

bool LoadDropFile(const std::string& path, DropFile& out, std::string& err) {
  std::string file;
  DropKind kind;
  if (!FindDropFile(path, file, kind, err)) return false;
  std::string bytes;
  if (!ReadWhole(file, bytes, err)) return false;
  if (!ParseDropFile(kind, file, bytes, out, err)) return false;
  out.caller.dropFile = file;
  return true;
}

}  // namespace zvl
