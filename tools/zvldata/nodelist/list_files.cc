#include "zvldata/nodelist/list_files.h"

#include <grp.h>
#include <pwd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "zvldata/base/nanoseconds.h"
#include "zvldata/base/text.h"

namespace zvldata {
namespace {

bool SameLetters(std::string_view a, std::string_view b) {
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return upper(x) == upper(y); });
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// getpwuid returns storage that its next call may overwrite, so the name is copied at once; Read
// asks for two users in one message. A uid with no account reads as "user 1000".
std::string UserName(uid_t uid) {
  const passwd* pw = ::getpwuid(uid);
  return pw != nullptr ? std::string(pw->pw_name) : "user " + std::to_string(uid);
}

// Whether user `uid` is in group `gid`: their own group, or one the system
// lists them in. A user with no name is in none.
bool InGroup(uid_t uid, gid_t gid) {
  const passwd* pw = ::getpwuid(uid);
  if (pw == nullptr) return false;
  const std::string name = pw->pw_name;
  const gid_t own = pw->pw_gid;
  if (own == gid) return true;
  std::vector<gid_t> groups(64);
  for (int n = static_cast<int>(groups.size());;) {
    if (::getgrouplist(name.c_str(), own, groups.data(), &n) >= 0) {
      groups.resize(static_cast<size_t>(n));
      break;
    }
    // Too few: n is how many there are.
    if (n <= static_cast<int>(groups.size()) || n > 65536) return false;
    groups.resize(static_cast<size_t>(n));
  }
  return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

// The mask drops the file type bits: 0100640 gives "0640". Four octal digits at most are left, so
// the buffer has room.
std::string Octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

}  // namespace

// The extension must be exactly three characters: NODELIST.051 with that list base is day 51,
// NODELIST.Z51 a packed file whose day ends in 51. When both bases are equal the file counts as a
// list.
std::optional<ListFileName> ParseListFileName(std::string_view name, std::string_view listBase,
                                              std::string_view diffBase) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || name.size() - dot != 4) return std::nullopt;
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext = name.substr(dot + 1);
  ListFileName file;
  file.name = std::string(name);
  if (SameLetters(base, listBase)) {
    file.isDiff = false;
  } else if (SameLetters(base, diffBase)) {
    file.isDiff = true;
  } else {
    return std::nullopt;
  }
  if (!IsDigit(ext[1]) || !IsDigit(ext[2])) return std::nullopt;
  const int last2 = (ext[1] - '0') * 10 + (ext[2] - '0');
  if (IsDigit(ext[0])) {
    file.day = (ext[0] - '0') * 100 + last2;
    if (file.day < 1 || file.day > 366) return std::nullopt;
  } else if (IsLetter(ext[0])) {
    file.packed = true;
    // Just the last two digits of the day, 0 to 99: 51 may stand for 51, 151, 251 or 351, so it
    // cannot be compared directly with a full day number.
    file.day = last2;
  } else {
    return std::nullopt;
  }
  return file;
}

// `why` has no subject; the caller puts the name of the setting before it.
bool IsListBaseName(std::string_view base, std::string& why) {
  if (base.empty() || base.size() > 64) {
    why = "takes a base name of 1 to 64 characters";
    return false;
  }
  for (char c : base) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '.' || c == '/' || b < 0x21 || b >= 0x7F) {
      why = "takes a base name without '.', '/', blanks or control bytes";
      return false;
    }
  }
  return true;
}

FolderFile FolderFileOf(ListFileName file, const struct stat& st) {
  return {std::move(file), Nanoseconds(st.st_mtim), static_cast<long long>(st.st_size), st.st_dev,
          st.st_ino,       Nanoseconds(st.st_ctim)};
}

bool ScanListFiles(const Folder& folder, std::string_view listBase, std::string_view diffBase,
                   std::vector<FolderFile>& files, std::string& error) {
  files.clear();
  std::vector<std::string> names;
  if (!folder.Entries(names)) {
    error = folder.path() + ": " + std::strerror(errno);
    return false;
  }
  // Sorted by name, so a run gives the same notes each time.
  for (const std::string& name : names) {
    auto file = ParseListFileName(name, listBase, diffBase);
    if (!file) continue;
    // Only files (or links to them) are lists; a folder of that name is not.
    struct stat st {};
    if (!folder.StatAt(name, st, Links::kFollowed) || !S_ISREG(st.st_mode)) continue;
    files.push_back(FolderFileOf(std::move(*file), st));
  }
  return true;
}

bool FolderOwnerCouldRead(const struct stat& folder, const struct stat& file) {
  if (folder.st_uid == 0) return true;
  if (file.st_uid == folder.st_uid) return (file.st_mode & S_IRUSR) != 0;
  // The owner's own groups, not the folder's: a folder may be given to any
  // group, its owner stays out of it.
  if (InGroup(folder.st_uid, file.st_gid)) return (file.st_mode & S_IRGRP) != 0;
  return (file.st_mode & S_IROTH) != 0;
}

bool ReadFolderFile(const Folder& folder, const FolderFile& file, size_t limit, std::string& bytes,
                    std::string& why) {
  bytes.clear();
  const RegularFile opened = folder.OpenRegularFile(file.file.name, limit, Links::kFollowed);
  struct stat owner {};
  if (opened.refused == Refused::kFailed || opened.refused == Refused::kNotRegular ||
      !folder.Stat(owner)) {
    why = opened.refused == Refused::kNone ? std::strerror(errno) : opened.Why();
    return false;
  }
  const struct stat& st = opened.st;
  if (!FolderOwnerCouldRead(owner, st)) {
    why = "a file of " + UserName(st.st_uid) + " with mode " + Octal(st.st_mode) + ", which " +
          folder.path() + "'s owner " + UserName(owner.st_uid) + " could not read: not read";
    return false;
  }
  if (st.st_dev != file.device || st.st_ino != file.inode) {
    why = "replaced while this run read the folder: not read; run the update again";
    return false;
  }
  if (st.st_size != file.size || Nanoseconds(st.st_mtim) != file.modified) {
    why = "changed while this run read the folder: not read; run the update again";
    return false;
  }
  int code = opened.error;
  if (!opened.ok() || !ReadRegularFile(opened, bytes, code)) {
    why = code == EFBIG ? "larger than " + std::to_string(limit >> 20) +
                              " MB, more than any nodelist or nodediff: refused"
                        : std::string(std::strerror(code));
    bytes.clear();
    return false;
  }
  return true;
}

bool IsDatedAhead(const FolderFile& file, long long now) {
  return file.modified > now + kDayNanoseconds;
}

void SortNewestFirst(std::vector<FolderFile>& files) {
  // The day on a circle of 100 from the newest of one time: weekly files
  // written together lie well within half of it.
  auto newer = [](const FolderFile& a, const FolderFile& b) {
    if (a.modified != b.modified) return a.modified > b.modified;
    const int step = (((a.file.day % 100) - (b.file.day % 100)) % 100 + 100) % 100;
    if (step != 0) return step > 0 && step < 50;
    if (a.file.isDiff != b.file.isDiff) return !a.file.isDiff;
    if (a.file.packed != b.file.packed) return !a.file.packed;
    return a.file.name < b.file.name;
  };
  // Ties are sorted pairwise only within one time, so a plain sort of the
  // time first keeps the order sound. A file dated ahead goes after the
  // rest: its time says nothing, and ranked by it, it would stay the newest
  // file for as long as the clock is behind it, hiding every later week.
  const long long now = NowNanoseconds();
  std::stable_sort(files.begin(), files.end(), [now](const FolderFile& a, const FolderFile& b) {
    const bool aheadA = IsDatedAhead(a, now), aheadB = IsDatedAhead(b, now);
    if (aheadA != aheadB) return aheadB;
    return a.modified > b.modified;
  });
  for (size_t i = 0; i < files.size();) {
    size_t j = i + 1;
    while (j < files.size() && files[j].modified == files[i].modified) ++j;
    // Few files share a time: insertion by "newer" stays exact on the circle.
    for (size_t k = i + 1; k < j; ++k) {
      for (size_t m = k; m > i && newer(files[m], files[m - 1]); --m) {
        std::swap(files[m], files[m - 1]);
      }
    }
    i = j;
  }
}

void DropLastYears(std::vector<FolderFile>& files) {
  constexpr long long kHalfYear = 183 * kDayNanoseconds;
  // A file dated in the future (a wrong clock) does not make this week's
  // files last year's.
  const long long now = NowNanoseconds();
  long long latest = 0;
  for (const FolderFile& f : files) {
    if (!IsDatedAhead(f, now)) latest = std::max(latest, f.modified);
  }
  files.erase(std::remove_if(files.begin(), files.end(),
                             [&](const FolderFile& f) { return f.modified < latest - kHalfYear; }),
              files.end());
}

std::optional<int> StatedDay(std::string_view firstLine) {
  constexpr std::string_view kDay = "day number";
  for (size_t at = 0; at + kDay.size() <= firstLine.size(); ++at) {
    if (!SameLetters(firstLine.substr(at, kDay.size()), kDay)) continue;
    size_t i = at + kDay.size();
    while (i < firstLine.size() && firstLine[i] == ' ') ++i;
    int day = 0;
    size_t digits = 0;
    // Reads up to four digits so that a longer number is rejected, not cut to its first three:
    // "0511" gives no day instead of 51.
    while (i < firstLine.size() && IsDigit(firstLine[i]) && digits < 4) {
      day = day * 10 + (firstLine[i++] - '0');
      ++digits;
    }
    if (digits > 0 && digits <= 3 && day >= 1 && day <= 366) return day;
    // The first "day number" decides; a later one in the line is not tried.
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace zvldata
