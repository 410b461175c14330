#include "zvldata/store/generation.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "zvldata/store/file_steps.h"
#include "zvldata/store/replace_lock.h"

namespace zvldata {
namespace {

std::string Reason() { return std::strerror(errno); }

// What zvldata writes or once wrote in DIR: the data files, and the
// ".NAME.zvldata-PID" files an older zvldata left when it was killed.
bool IsOurs(const DataFiles& files, const std::string& entry) {
  for (const auto& file : files) {
    if (entry == file.first || IsBesideName(file.first, entry, "")) return true;
  }
  return false;
}

// A folder of a run that was stopped: ".NAME.zvldata-new-PID" or "-old-PID".
bool IsLeftover(const std::string& name, const std::string& entry, const std::string& kind) {
  return IsBesideName(name, entry, kind + "-");
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Moves the sysop's own entries of `from` that `to` lacks into `to`.
// Returns false, naming the entry, at the first one that will not move.
bool MoveOthers(const DataFiles& files, const std::string& from, const std::string& to,
                std::string& stuck) {
  for (const std::string& entry : Entries(from)) {
    if (IsOurs(files, entry) || Exists(Join(to, entry))) continue;
    if (::rename(Join(from, entry).c_str(), Join(to, entry).c_str()) != 0) {
      stuck = entry;
      return false;
    }
  }
  return true;
}

int Exchange(const std::string& a, const std::string& b) {
  return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
}

std::string RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  return ::realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : std::string();
}

struct Target {
  std::string given;   // as the user wrote it, for every message
  std::string folder;  // the real folder that holds it
  std::string name;    // its name there
  std::string path;    // folder and name
};

// Removes what stopped runs left beside the target: a missing target gets
// its old generation back, the sysop's entries go home, the rest is removed.
void RemoveLeftovers(const Target& target, const DataFiles& files,
                     const std::function<void(const std::string&)>& note,
                     std::vector<std::string>& warnings) {
  std::vector<std::string> leftovers;
  for (const std::string& entry : Entries(target.folder)) {
    if (IsLeftover(target.name, entry, "new") || IsLeftover(target.name, entry, "old")) {
      leftovers.push_back(Join(target.folder, entry));
    }
  }
  if (!Exists(target.path)) {
    for (const std::string& leftover : leftovers) {
      std::string folder, entry;
      Split(leftover, folder, entry);
      if (IsLeftover(target.name, entry, "old") &&
          ::rename(leftover.c_str(), target.path.c_str()) == 0) {
        note("zvldata: " + target.given +
             " was missing after a stopped run; its old directory is back");
        break;
      }
    }
  }
  const bool present = Exists(target.path);
  for (const std::string& leftover : leftovers) {
    if (!Exists(leftover)) continue;
    std::string stuck;
    // Never read as data, so one that will not go is tried again next run,
    // and said each time: the sysop's entry is missing from DIR till then.
    if (!present || MoveOthers(files, leftover, target.path, stuck)) {
      RemoveTree(leftover);
    } else {
      warnings.push_back(target.given + ": " + stuck +
                         " is still in the old directory an earlier run left at " + leftover +
                         ": " + Reason() + "; move it back, or the next run tries again");
    }
  }
}

// A folder something is mounted on: no rename moves it (EBUSY).
bool IsMountPoint(const Target& target, const struct stat& st) {
  struct stat above {};
  if (::stat(target.folder.c_str(), &above) == 0 && above.st_dev != st.st_dev) return true;
  // A bind mount keeps the device; the kernel can still say.
  struct statx sx {};
  return ::statx(AT_FDCWD, target.path.c_str(), AT_SYMLINK_NOFOLLOW, 0, &sx) == 0 &&
         (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
         (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}

// Gives the new folder the old one's owner, group and mode, as far as we
// may: a sysop often gives the folder to the BBS's group.
bool TakeOver(const std::string& folder, const struct stat& old) {
  if (::chown(folder.c_str(), old.st_uid, old.st_gid) != 0 && errno == EPERM) {
    (void)::chown(folder.c_str(), static_cast<uid_t>(-1), old.st_gid);
  }
  return ::chmod(folder.c_str(), old.st_mode & 07777) == 0;
}

// The replacement itself, under the lock.
bool Replace(const Target& target, const DataFiles& files, GenerationReport& report,
             const std::function<void(const std::string&)>& note, bool& madeIt) {
  RemoveLeftovers(target, files, note, report.warnings);
  struct stat old {};
  bool exists = false;
  if (::stat(target.path.c_str(), &old) == 0) {
    if (!S_ISDIR(old.st_mode)) {
      report.error = target.given + ": not a directory";
      return false;
    }
    if (IsMountPoint(target, old)) {
      report.error = target.given +
                     ": a mount point, which cannot be swapped for a new folder; give a folder "
                     "inside it";
      return false;
    }
    exists = true;
  }

  const std::string staged =
      Join(target.folder, BesideName(target.name, "new-" + std::to_string(::getpid())));
  if (::mkdir(staged.c_str(), exists ? 0700 : 0777) != 0) {
    report.error =
        target.given + ": cannot make its new directory in " + target.folder + ": " + Reason();
    return false;
  }
  auto fail = [&](std::string error) {
    report.error = std::move(error);
    RemoveTree(staged);
    return false;
  };
  if (exists && !TakeOver(staged, old)) {
    return fail(target.given + ": cannot give its new directory its mode: " + Reason());
  }
  for (const auto& [name, bytes] : files) {
    if (!WriteSyncedFile(Join(staged, name), bytes)) {
      return fail(target.given + ": cannot write " + name + ": " + Reason());
    }
  }
  // The sysop's own files come along as links, so they never go missing;
  // one that cannot be linked, and folders, follow after the swap.
  if (exists) {
    for (const std::string& entry : Entries(target.path)) {
      struct stat st {};
      const std::string from = Join(target.path, entry);
      if (IsOurs(files, entry) || ::lstat(from.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
      (void)::link(from.c_str(), Join(staged, entry).c_str());
    }
  }
  if (!SyncFolder(staged)) {
    return fail(target.given + ": cannot sync its new directory: " + Reason());
  }

  std::string previous;  // where the old generation is after the swap
  if (!exists) {
    if (::rename(staged.c_str(), target.path.c_str()) != 0) {
      return fail(target.given + ": cannot make it: " + Reason());
    }
    madeIt = true;
  } else if (Exchange(staged, target.path) == 0) {
    previous = staged;
  } else if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
    note("zvldata: the file system of " + target.folder + " cannot swap folders at once; " +
         target.given + " is missing for a moment");
    const std::string aside =
        Join(target.folder, BesideName(target.name, "old-" + std::to_string(::getpid())));
    if (::rename(target.path.c_str(), aside.c_str()) != 0) {
      return fail(target.given + ": cannot replace it: " + Reason());
    }
    if (::rename(staged.c_str(), target.path.c_str()) != 0) {
      const std::string reason = Reason();
      if (::rename(aside.c_str(), target.path.c_str()) == 0) {
        return fail(target.given + ": cannot replace it: " + reason);
      }
      report.state = GenerationReport::State::kMissing;
      report.error = target.given + ": cannot replace it: " + reason + "; " + target.given +
                     " is missing: its old directory is at " + aside +
                     ", and the next run puts it back";
      return false;
    }
    previous = aside;
  } else {
    return fail(target.given + ": cannot replace it: " + Reason());
  }
  report.state = GenerationReport::State::kReplaced;

  const std::string holds = target.given + " holds the new directory, but ";
  if (!SyncFolder(target.folder)) {
    report.warnings.push_back(holds + target.folder + " could not be synced: " + Reason());
  }
  if (previous.empty()) return true;
  std::string stuck;
  if (!MoveOthers(files, previous, target.path, stuck)) {
    report.warnings.push_back(holds + stuck + " stayed in the old one at " + previous + ": " +
                              Reason() + "; the next run moves it");
  } else if (!RemoveTree(previous)) {
    report.warnings.push_back(holds + "the old one is left at " + previous + ": " + Reason() +
                              "; the next run removes it");
  }
  return true;
}

// The folders made for this run go again, deepest first; one that will
// not go is named as made.
void RemoveMade(const std::vector<std::string>& made, GenerationReport& report) {
  for (auto folder = made.rbegin(); folder != made.rend(); ++folder) {
    if (::rmdir(folder->c_str()) == 0) {
      report.removed.push_back(*folder);
    } else {
      report.created.insert(report.created.begin(), *folder);
    }
  }
}

}  // namespace

std::vector<std::string> ClearStoppedRuns(const std::string& dir, const DataFiles& files,
                                          const std::function<void(const std::string&)>& note) {
  std::vector<std::string> warnings;
  std::string path = dir;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return warnings;
  Target target;
  target.given = dir;
  target.path = RealPath(path);
  if (target.path.empty()) return warnings;
  Split(target.path, target.folder, target.name);
  if (target.name.empty()) return warnings;
  ReplaceLock lock;
  if (lock.Take(target.folder, target.name,
                [&] { note("zvldata: waiting for another zvldata writing " + dir); })) {
    RemoveLeftovers(target, files, note, warnings);
  }
  return warnings;
}

bool WriteGeneration(const std::string& dir, const DataFiles& files, GenerationReport& report,
                     const std::function<void(const std::string&)>& note) {
  report = GenerationReport{};
  Target target;
  target.given = dir;
  std::string path = dir;
  while (path.size() > 1 && path.back() == '/') path.pop_back();

  std::vector<std::string> made;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode)) {
      report.error = dir + ": not a directory";
      return false;
    }
    // A symbolic link, "." or "..": the folder it names is what is replaced.
    target.path = RealPath(path);
  } else if (errno == ENOENT && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // A link to a folder not made yet: rename would only meet the link.
    std::string target(static_cast<size_t>(PATH_MAX), '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    target.resize(n > 0 ? static_cast<size_t>(n) : 0);
    report.error = dir + ": a symbolic link to " + target + ", which does not exist; make it first";
    return false;
  } else if (errno == ENOENT || errno == ENOTDIR) {
    std::string folder, name;
    Split(path, folder, name);
    if (!MakeDirectories(folder, made, report.error)) {
      RemoveMade(made, report);
      return false;
    }
    const std::string real = RealPath(folder);
    if (!real.empty()) target.path = Join(real, name);
  } else {
    report.error = dir + ": " + Reason();
    return false;
  }
  if (target.path.empty()) {
    report.error = dir + ": " + Reason();
    return false;
  }
  Split(target.path, target.folder, target.name);
  if (target.name.empty()) {
    report.error = dir + ": the root folder cannot be replaced";
    return false;
  }

  bool ok = false;
  bool madeIt = false;
  {
    ReplaceLock lock;
    if (!lock.Take(target.folder, target.name,
                   [&] { note("zvldata: waiting for another zvldata writing " + dir); })) {
      const std::string reason = Reason();
      const std::string lockFile = Join(target.folder, BesideName(target.name, "lock"));
      report.error = Exists(lockFile) ? dir + ": cannot open its lock file " + lockFile + ": " +
                                            reason + "; remove it when no zvldata is running"
                                      : dir + ": cannot write in " + target.folder + ": " + reason;
    } else {
      ok = Replace(target, files, report, note, madeIt);
    }
  }
  if (ok) {
    report.created = made;
    if (madeIt) report.created.push_back(dir);
    return true;
  }
  // Once the lock is gone.
  RemoveMade(made, report);
  return false;
}

}  // namespace zvldata
