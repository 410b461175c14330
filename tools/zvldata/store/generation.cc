#include "zvldata/store/generation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "kit/outside_text.h"
#include "zvldata/base/counted.h"
#include "zvldata/base/folder.h"
#include "zvldata/base/user_name.h"
#include "zvldata/store/beside_name.h"
#include "zvldata/store/make_folders.h"
#include "zvldata/store/place.h"
#include "zvldata/store/replace_lock.h"
#include "zvldata/store/shared_folder.h"

namespace zvldata {
namespace {

using Note = std::function<void(const std::string&)>;

std::string Reason() { return std::strerror(errno); }

// What zvldata writes or once wrote in DIR: the data files (an address
// file this generation has none for too), and the ".NAME.zvldata-PID"
// files an older zvldata left when it was killed.
bool IsOurs(const DataFiles& files, const std::string& entry) {
  for (const std::string_view name : UnwrittenNames(files)) {
    if (entry == name) return true;
  }
  const auto beside = ParseBesideName(entry);
  for (const auto& file : files) {
    if (entry == file.first) return true;
    if (beside && beside->name == file.first && beside->kind == BesideName::Kind::kTemp) {
      return true;
    }
  }
  return false;
}

struct Target {
  std::string given;  // as the user wrote it, for every message
  std::string name;   // its name in `parent`
  Folder parent;      // the real folder that holds it, opened once
  // What stood at `name` when the run found its place: none on a first run.
  const struct stat* found = nullptr;
};

// Moves the sysop's own entries of `from` that `to` lacks into `to`.
// Returns false, naming the entry, at the first one that will not move.
// Names found in a folder are shown as outside text: whoever may write DIR
// chose them.
bool MoveOthers(const DataFiles& files, const Folder& from, const Folder& to, std::string& stuck) {
  std::vector<std::string> names;
  if (!from.Entries(names)) {
    stuck = from.path();
    return false;
  }
  for (const std::string& entry : names) {
    if (IsOurs(files, entry) || to.Exists(entry)) continue;
    if (!from.Move(entry, to, entry)) {
      stuck = entry;
      return false;
    }
  }
  return true;
}

// What is left beside DIR waits for a run of its owner: a run of another
// user can never remove it, so the messages promise only what that
// user's runs do, and say how to remove it meanwhile.
std::string NextRunAs(uid_t owner) { return "the next run as " + UserName(owner); }
std::string RemoveAs(uid_t owner, const std::string& shown) {
  return "remove it as " + UserName(owner) + " (rm -r -- " + shown + ")";
}

std::string AnotherUsers(const Target& target, const std::string& entry, const struct stat& st) {
  const std::string shown = target.parent.PathOf(entry);
  return target.given + ": " + shown + " was left by a run of " + UserName(st.st_uid) + " (uid " +
         std::to_string(st.st_uid) +
         "), and only such a run may remove it: " + RemoveAs(st.st_uid, shown) + ", or " +
         NextRunAs(st.st_uid) + " does";
}

// What stopped runs of this user left beside the target. One of another
// user's is only named: it may be theirs to plant, and is theirs to remove.
std::vector<BesideName> Leftovers(const Target& target, Counted<std::string>& theirs) {
  std::vector<BesideName> found;
  std::vector<std::string> names;
  target.parent.Entries(names);
  for (const std::string& entry : names) {
    const auto beside = ParseBesideName(entry);
    if (!beside || beside->name != target.name) continue;
    if (beside->kind != BesideName::Kind::kNew && beside->kind != BesideName::Kind::kOld) continue;
    struct stat st {};
    if (!target.parent.StatAt(entry, st)) continue;
    if (st.st_uid != ::geteuid()) {
      theirs.Add(AnotherUsers(target, entry, st));
      continue;
    }
    found.push_back(*beside);
  }
  return found;
}

// Under the lock, clears what stopped runs left beside the target: a
// missing target gets its old generation back, the sysop's entries go
// home, the rest is removed. Each one that stays is said, every run, till
// it is gone.
void Sweep(const Target& target, const DataFiles& files, const Note& note,
           std::vector<std::string>& warnings) {
  // Another user's, named: the first few, the rest counted, every run.
  Counted<std::string> theirs(kNotesSaid);
  const std::vector<BesideName> leftovers = Leftovers(target, theirs);
  const Folder& parent = target.parent;
  if (!parent.Exists(target.name)) {
    for (const BesideName& leftover : leftovers) {
      struct stat st {};
      if (leftover.kind == BesideName::Kind::kOld && parent.StatAt(Format(leftover), st) &&
          S_ISDIR(st.st_mode) && parent.Move(Format(leftover), parent, target.name)) {
        note("zvldata: " + target.given +
             " was missing after a stopped run; its old directory is back");
        break;
      }
    }
  }
  Folder dir;
  const bool present = dir.OpenIn(parent, target.name);
  for (const BesideName& leftover : leftovers) {
    const std::string name = Format(leftover);
    if (!parent.Exists(name)) continue;
    const std::string shown = parent.PathOf(name);
    // An old generation is only dropped once DIR stands again.
    if (!present && leftover.kind == BesideName::Kind::kOld) {
      warnings.push_back(target.given +
                         " is missing and the old directory an earlier run left at " + shown +
                         " could not be put back; move it to " + target.given);
      continue;
    }
    Folder left;
    std::string stuck;
    // Looked at again once open: another user who may write the folder can
    // have put a folder of theirs in its place since the look above.
    struct stat held {};
    const bool opened = left.OpenIn(parent, name) && left.Stat(held);
    if (!opened && !parent.StatAt(name, held)) continue;
    if (held.st_uid != ::geteuid()) {
      theirs.Add(AnotherUsers(target, name, held));
      continue;
    }
    // Never read as data, so one that will not go is tried again next run,
    // and said each time: the sysop's entry is missing from DIR till then.
    if (present && opened && !MoveOthers(files, left, dir, stuck)) {
      warnings.push_back(target.given + ": " + zvl::OutsideText(stuck) +
                         " is still in the old directory an earlier run left at " + shown + ": " +
                         Reason() + "; move it back, or " + NextRunAs(held.st_uid) +
                         " tries again");
      continue;
    }
    if (!parent.RemoveTree(name, stuck, &held)) {
      const std::string reason = Reason();
      warnings.push_back(target.given + ": what an earlier run left at " + shown +
                         " will not go (" + zvl::OutsideText(stuck) + ": " + reason + "); " +
                         RemoveAs(held.st_uid, shown) + ", or " + NextRunAs(held.st_uid) +
                         " tries again");
    }
  }
  for (const std::string& line : theirs.kept()) warnings.push_back(line);
  if (theirs.size() > theirs.kept().size()) {
    warnings.push_back(target.given + ": " + std::to_string(theirs.size() - theirs.kept().size()) +
                       " more names beside it were left by runs of other users, and are not "
                       "this run's to use; remove them as those users");
  }
}

// A folder something is mounted on: no rename moves it (EBUSY).
bool IsMountPoint(const Target& target, const struct stat& st) {
  struct stat above {};
  if (target.parent.Stat(above) && above.st_dev != st.st_dev) return true;
  // A bind mount keeps the device; the kernel can still say.
  struct statx sx {};
  return ::statx(target.parent.fd(), target.name.c_str(), AT_SYMLINK_NOFOLLOW, 0, &sx) == 0 &&
         (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
         (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}

// Gives the new folder the old one's group, as far as we may (a sysop
// often gives the folder to the BBS's group), and its set-group-ID bit,
// so the files written in it take that group as they did in the old one;
// no one else's way in yet. Through its descriptor, so a link put in its
// place is never what changes.
bool TakeGroup(const Folder& folder, const struct stat& old) {
  // Not root: our own folder may still take one of our groups; a group we
  // are not in stays ours, as mkdir would make it.
  (void)folder.Chown(static_cast<uid_t>(-1), old.st_gid);
  return folder.Chmod((old.st_mode & S_ISGID) | S_IRWXU);
}

// Gives the new folder, now DIR, the old one's owner, as far as we may.
// Last: a folder of another user's is theirs to change, and nothing this
// run does or reads there comes after it.
void HandOver(const Target& target, const Folder& folder, const struct stat& old,
              std::vector<std::string>& warnings) {
  if (old.st_uid == ::geteuid() || folder.Chown(old.st_uid, static_cast<uid_t>(-1)) ||
      errno == EPERM) {
    return;
  }
  warnings.push_back(target.given + " holds the new directory, but it could not be given to user " +
                     UserName(old.st_uid) + ", the old one's owner: " + Reason());
}

// Whether `name` in `parent` is still the folder open as `folder`: one
// moved away and a link put in its place must not become DIR.
bool StillNamed(const Folder& parent, const std::string& name, const Folder& folder) {
  struct stat named {
  }, opened{};
  if (parent.StatAt(name, named) && folder.Stat(opened) && named.st_dev == opened.st_dev &&
      named.st_ino == opened.st_ino) {
    return true;
  }
  errno = EXDEV;
  return false;
}

// Writes the new generation into a fresh folder `staged` beside the
// target; on failure it is removed again and `report.error` says why.
bool Stage(const Target& target, const DataFiles& files, const struct stat* old,
           const std::string& staged, Folder& folder, GenerationReport& report) {
  const Folder& parent = target.parent;
  // This run's own name, already taken: a stopped run's of this pid, or
  // another user's planted where anyone may add names. Never live (a run
  // makes one at a time), so it goes.
  if (struct stat left{}; parent.StatAt(staged, left)) {
    std::string stuck;
    if (parent.RemoveTree(staged, stuck, &left) && left.st_uid != ::geteuid()) {
      report.warnings.push_back(target.given + ": " + parent.PathOf(staged) + " of user " +
                                UserName(left.st_uid) +
                                " had this run's name for its new directory: removed");
    }
  }
  if (!parent.MakeFolder(staged, old != nullptr ? 0700 : 0777)) {
    report.error =
        target.given + ": cannot make its new directory in " + parent.path() + ": " + Reason();
    return false;
  }
  auto fail = [&](std::string error) {
    report.error = std::move(error);
    std::string stuck;
    const int saved = errno;
    parent.RemoveTree(staged, stuck);
    errno = saved;
    return false;
  };
  if (!folder.OpenIn(parent, staged)) {
    return fail(target.given + ": cannot open its new directory: " + Reason());
  }
  if (old != nullptr && !TakeGroup(folder, *old)) {
    return fail(target.given + ": cannot give its new directory its mode: " + Reason());
  }
  for (const auto& [name, bytes] : files) {
    if (!folder.CreateFile(name, bytes)) {
      return fail(target.given + ": cannot write " + name + ": " + Reason());
    }
  }
  // The sysop's own files come along as links, so they never go missing;
  // one that cannot be linked, and folders, are moved after the swap.
  Folder dir;
  std::vector<std::string> names;
  if (old != nullptr && dir.OpenIn(parent, target.name) && dir.Entries(names)) {
    for (const std::string& entry : names) {
      struct stat st {};
      if (IsOurs(files, entry) || !dir.StatAt(entry, st) || S_ISDIR(st.st_mode)) continue;
      if (!dir.LinkTo(entry, folder, entry)) continue;  // moved after the swap instead
    }
  }
  if (!folder.Sync()) return fail(target.given + ": cannot sync its new directory: " + Reason());
  // Its mode once its files are whole: whoever it lets in finds them so.
  if (old != nullptr && !folder.Chmod(old->st_mode & 07777)) {
    return fail(target.given + ": cannot give its new directory its mode: " + Reason());
  }
  if (!StillNamed(parent, staged, folder)) {
    return fail(target.given + ": its new directory in " + parent.path() +
                " was moved while it was written");
  }
  return true;
}

// The replacement itself, under the lock.
bool Replace(const Target& target, const DataFiles& files, GenerationReport& report,
             const Note& note, bool& madeIt) {
  Sweep(target, files, note, report.warnings);
  const Folder& parent = target.parent;
  struct stat old {};
  bool exists = false;
  if (parent.StatAt(target.name, old)) {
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
    // Another user's folder that took DIR's name since the run found it
    // (made right after the lock appeared, on a first run) is theirs: it
    // is neither replaced nor given this run's files.
    if (old.st_uid != ::geteuid() && (target.found == nullptr || !SameFile(*target.found, old))) {
      report.error = target.given + ": a folder of user " + UserName(old.st_uid) +
                     " took its name while this run was about to write it; it is left to them";
      return false;
    }
    exists = true;
  }

  const std::string staged = OwnBesideName(target.name, BesideName::Kind::kNew);
  const std::string aside = OwnBesideName(target.name, BesideName::Kind::kOld);
  Folder folder;  // the new generation, open till it is given its owner
  if (!Stage(target, files, exists ? &old : nullptr, staged, folder, report)) return false;
  auto fail = [&](std::string error) {
    report.error = std::move(error);
    std::string stuck;
    parent.RemoveTree(staged, stuck);
    return false;
  };

  std::string previous;  // where the old generation is after the swap
  if (!exists) {
    if (!parent.Move(staged, parent, target.name)) {
      return fail(target.given + ": cannot make it: " + Reason());
    }
    madeIt = true;
  } else if (parent.Exchange(staged, target.name)) {
    // Named for what it now holds, so no later run takes it for new.
    previous = parent.Move(staged, parent, aside) ? aside : staged;
  } else if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
    note("zvldata: the file system of " + parent.path() + " cannot swap folders at once; " +
         target.given + " is missing for a moment");
    // Plain renames: such a file system may refuse RENAME_NOREPLACE too,
    // and under the lock, with the leftovers swept, nothing holds these names.
    if (!parent.Rename(target.name, aside)) {
      return fail(target.given + ": cannot replace it: " + Reason());
    }
    if (!parent.Rename(staged, target.name)) {
      const std::string reason = Reason();
      if (parent.Rename(aside, target.name)) {
        return fail(target.given + ": cannot replace it: " + reason);
      }
      report.state = GenerationReport::State::kMissing;
      report.error = target.given + ": cannot replace it: " + reason + "; " + target.given +
                     " is missing: its old directory is at " + parent.PathOf(aside) + ", and " +
                     NextRunAs(old.st_uid) + " puts it back";
      return false;
    }
    previous = aside;
  } else {
    return fail(target.given + ": cannot replace it: " + Reason());
  }
  report.state = GenerationReport::State::kReplaced;
  if (exists) HandOver(target, folder, old, report.warnings);

  const std::string holds = target.given + " holds the new directory, but ";
  if (!parent.Sync()) {
    report.warnings.push_back(holds + parent.path() + " could not be synced: " + Reason());
  }
  if (previous.empty()) return true;
  std::string stuck;
  Folder from, to;
  const std::string shown = parent.PathOf(previous);
  struct stat opened {};
  const bool found = from.OpenIn(parent, previous) && from.Stat(opened);
  if (found && (opened.st_dev != old.st_dev || opened.st_ino != old.st_ino)) {
    // Another user's folder took the name since the swap: theirs to keep.
    report.warnings.push_back(holds + shown + " is no longer its old directory, and is left alone");
  } else if (!found || !to.OpenIn(parent, target.name) || !MoveOthers(files, from, to, stuck)) {
    report.warnings.push_back(holds + zvl::OutsideText(stuck) + " stayed in the old one at " +
                              shown + ": " + Reason() + "; " + NextRunAs(old.st_uid) + " moves it");
  } else if (!parent.RemoveTree(previous, stuck, &old)) {
    const std::string reason = Reason();
    report.warnings.push_back(holds + "the old one is left at " + shown + ": " + reason + "; " +
                              RemoveAs(old.st_uid, shown) + ", or " + NextRunAs(old.st_uid) +
                              " tries again");
  }
  return true;
}

// The folder that holds the place, opened to work in: `target` names the
// place in it.
bool OpenParent(const Place& place, const Folder& holding, Target& target,
                GenerationReport& report) {
  target.given = place.given;
  target.name = place.name;
  target.found = place.exists ? &place.st : nullptr;
  if (!target.parent.Reopen(holding, holding.path())) {
    report.error = place.given + ": cannot open " + holding.path() + ": " + Reason();
    return false;
  }
  return true;
}

// Takes the lock beside the target, or says in `report` why not.
ReplaceLock::Outcome Lock(ReplaceLock& lock, const Target& target, const StoreRules& rules,
                          GenerationReport& report, const Note& note) {
  const auto outcome = lock.Take(target.parent, target.name, rules.waitSeconds, [&](pid_t pid) {
    note("zvldata: waiting for another zvldata writing " + target.given +
         (pid > 0 ? " (process " + std::to_string(pid) + ")" : std::string()));
  });
  const std::string lockFile =
      target.parent.PathOf(Format({target.name, BesideName::Kind::kLock, 0}));
  switch (outcome) {
    case ReplaceLock::Outcome::kTaken:
      if (lock.stranger() != 0) {
        report.warnings.push_back(target.given + ": its lock " + lockFile + " was a file of user " +
                                  UserName(lock.stranger()) +
                                  ", not a lock of root's runs: removed, and this run's own "
                                  "taken");
      }
      return outcome;
    case ReplaceLock::Outcome::kPutBack:
      report.error = target.given + ": its lock " + lockFile + " is a file of user " +
                     UserName(lock.stranger()) +
                     ", put back each time this run removed it; see who writes in " +
                     target.parent.path();
      return outcome;
    case ReplaceLock::Outcome::kBusy:
      report.busy = true;
      report.error =
          target.given + ": another zvldata" +
          (lock.holder() > 0 ? " (process " + std::to_string(lock.holder()) + ")" : std::string()) +
          " still holds its lock " + lockFile + " after " + std::to_string(rules.waitSeconds) +
          " seconds; try again later";
      return outcome;
    case ReplaceLock::Outcome::kNotAFile:
      report.error = target.given + ": its lock " + lockFile +
                     " is not a regular file; remove it when no zvldata is running";
      return outcome;
    case ReplaceLock::Outcome::kFailed:
      break;
  }
  const std::string reason = Reason();
  report.error = target.parent.Exists(lockFile.substr(lockFile.rfind('/') + 1))
                     ? target.given + ": cannot open its lock file " + lockFile + ": " + reason +
                           "; remove it when no zvldata is running"
                     : target.given + ": cannot write in " + target.parent.path() + ": " + reason;
  return outcome;
}

// Makes the folders missing above the place and opens the one that holds
// it, checked to be the folder the path now leads to: the door finds the
// directory by its path, and a folder made and then moved away (a link put
// in its place) must not be where the new directory goes.
bool MakeParent(const Place& place, const StoreRules& rules, std::vector<MadeFolder>& made,
                Target& target, GenerationReport& report) {
  if (!MakeFolders(place, made, report.error)) return false;
  const Place now = FindPlace(place.given, rules.allowSharedFolder);
  struct stat held {
  }, found{};
  report.error = !now.refusal.empty() ? now.refusal : now.error;
  if (!report.error.empty()) return false;
  if (!now.missing.empty() || !made.back().folder.Stat(held) || !now.parent.Stat(found) ||
      !SameFile(held, found)) {
    report.error = place.given + ": moved while the folders above it were made";
    return false;
  }
  target.given = place.given;
  target.name = place.name;
  target.parent = std::move(made.back().folder);
  return true;
}

}  // namespace

void ClearStoppedRuns(const Place& place, const DataFiles& files, const StoreRules& rules,
                      GenerationReport& report, const Note& note) {
  report = GenerationReport{};
  report.error = place.refusal;
  if (!report.error.empty()) return;
  // Nothing to clear where there is no folder, or where it cannot look.
  if (!place.error.empty() || !place.exists || !S_ISDIR(place.st.st_mode)) return;
  Target target;
  if (!OpenParent(place, place.parent, target, report)) {
    report.error.clear();
    return;
  }
  ReplaceLock lock;
  const auto outcome = Lock(lock, target, rules, report, note);
  if (outcome == ReplaceLock::Outcome::kTaken) {
    Sweep(target, files, note, report.warnings);
  } else if (outcome == ReplaceLock::Outcome::kFailed) {
    report.error.clear();  // DIR is current: a folder it may not write is no failure
  }
}

bool WriteGeneration(const Place& place, const DataFiles& files, const StoreRules& rules,
                     GenerationReport& report, const Note& note) {
  report = GenerationReport{};
  // Refused before anything is made or opened to write: a link another
  // user put on the way would lead this run into a folder of root's.
  report.error = !place.refusal.empty() ? place.refusal : place.error;
  if (!report.error.empty()) return false;
  if (place.exists && !S_ISDIR(place.st.st_mode)) {
    report.error = place.given + ": not a directory";
    return false;
  }
  std::vector<MadeFolder> made;
  bool ok = false;
  bool madeIt = false;
  {
    Target target;
    ReplaceLock lock;
    const bool opened = place.missing.empty() ? OpenParent(place, place.parent, target, report)
                                              : MakeParent(place, rules, made, target, report);
    if (opened && Lock(lock, target, rules, report, note) == ReplaceLock::Outcome::kTaken) {
      ok = Replace(target, files, report, note, madeIt);
    }
  }
  if (ok) {
    for (const MadeFolder& folder : made) {
      if (folder.made) report.created.push_back(folder.shown);
    }
    if (madeIt) report.created.push_back(place.given);
    return true;
  }
  // Once the lock is gone.
  RemoveMadeFolders(place, made, report.removed, report.created);
  return false;
}

}  // namespace zvldata
