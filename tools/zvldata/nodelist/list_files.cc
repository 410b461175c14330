#include "zvldata/nodelist/list_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "zvldata/base/nanoseconds.h"
#include "zvldata/base/path.h"
#include "zvldata/base/read_file.h"
#include "zvldata/base/text.h"

namespace zvldata {
namespace {

bool SameLetters(std::string_view a, std::string_view b) { return UpperAscii(a) == UpperAscii(b); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

std::string UserName(uid_t uid) {
  const passwd* pw = ::getpwuid(uid);
  return pw != nullptr ? std::string(pw->pw_name) : "user " + std::to_string(uid);
}

std::string Octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

}  // namespace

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
    file.day = last2;
  } else {
    return std::nullopt;
  }
  return file;
}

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

bool ListFolder::Open(const std::string& path, std::string& error) {
  path_ = path;
  fd_ = zvl::UniqueFd(
      ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
  if (!fd_.valid() || ::fstat(fd_.get(), &status_) != 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool ListFolder::Hold(long waitSeconds, const std::function<void()>& waiting) const {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
  for (bool said = false;;) {
    if (::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    // A file system without locks: runs are then not kept apart here, and
    // the store's own lock still keeps their writes apart.
    if (errno != EWOULDBLOCK) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    if (!said) waiting();
    said = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string ListFolder::PathOf(std::string_view name) const {
  return Join(path_, std::string(name));
}

bool ListFolder::Scan(std::string_view listBase, std::string_view diffBase,
                      std::vector<FolderFile>& files, std::string& error) const {
  files.clear();
  // A listing of its own: readdir moves the descriptor's position.
  const int listing = ::openat(fd_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const std::unique_ptr<DIR, DirCloser> dir(listing >= 0 ? ::fdopendir(listing) : nullptr);
  if (!dir) {
    if (listing >= 0) ::close(listing);
    error = path_ + ": " + std::strerror(errno);
    return false;
  }
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) break;
    auto file = ParseListFileName(entry->d_name, listBase, diffBase);
    if (!file) continue;
    // Only files (or links to them) are lists; a folder of that name is not.
    struct stat st {};
    if (::fstatat(fd_.get(), entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
    files.push_back({std::move(*file), Nanoseconds(st.st_mtim), static_cast<long long>(st.st_size),
                     st.st_dev, st.st_ino, Nanoseconds(st.st_ctim)});
  }
  if (errno != 0) {
    error = path_ + ": " + std::strerror(errno);
    return false;
  }
  // Folder order is arbitrary; sorted, a run gives the same notes each time.
  std::sort(files.begin(), files.end(),
            [](const FolderFile& a, const FolderFile& b) { return a.file.name < b.file.name; });
  return true;
}

bool FolderOwnerCouldRead(const struct stat& folder, const struct stat& file) {
  if (folder.st_uid == 0) return true;
  if (file.st_uid == folder.st_uid) return (file.st_mode & S_IRUSR) != 0;
  if (file.st_gid == folder.st_gid) return (file.st_mode & S_IRGRP) != 0;
  return (file.st_mode & S_IROTH) != 0;
}

bool ListFolder::Read(const FolderFile& file, size_t limit, std::string& bytes,
                      std::string& why) const {
  bytes.clear();
  // Non-blocking: a FIFO put in a file's place never hangs the run.
  const zvl::UniqueFd fd(
      ::openat(fd_.get(), file.file.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0) {
    why = std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    why = "not a regular file: not read";
    return false;
  }
  if (!FolderOwnerCouldRead(status_, st)) {
    why = "a file of " + UserName(st.st_uid) + " with mode " + Octal(st.st_mode) + ", which " +
          path_ + "'s owner " + UserName(status_.st_uid) + " could not read: not read";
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
  int code = 0;
  if (!ReadWholeFd(fd.get(), bytes, code, limit)) {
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
    while (i < firstLine.size() && IsDigit(firstLine[i]) && digits < 4) {
      day = day * 10 + (firstLine[i++] - '0');
      ++digits;
    }
    if (digits > 0 && digits <= 3 && day >= 1 && day <= 366) return day;
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace zvldata
