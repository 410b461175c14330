#include "zvldata/store/write_file.h"

#include <cerrno>
#include <cstring>

#include "zvldata/base/path.h"
#include "zvldata/store/beside_name.h"
#include "zvldata/store/replace_lock.h"
#include "zvldata/store/sweep.h"

namespace zvldata {

bool WriteFileIn(const Folder& folder, const std::string& name, const std::string& bytes,
                 Replacing replacing) {
  const std::string temporary = OwnBesideName(name, BesideName::Kind::kTemp);
  struct stat made {};
  if (!folder.CreateFile(temporary, bytes, &made)) return false;
  auto drop = [&] {
    const int saved = errno;
    folder.Unlink(temporary);
    errno = saved;
  };
  bool placed = false;
  if (replacing == Replacing::kAlways) {
    placed = folder.Rename(temporary, name);
  } else if (folder.LinkTo(temporary, folder, name)) {
    placed = true;
    drop();
  } else if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS) {
    // link, unlike rename, refuses a name that is taken. A file system
    // without hard links (a FAT folder shared with a DOS mailer) gets a
    // move that refuses it too.
    placed = folder.Move(temporary, folder, name);
  }
  if (!placed) {
    drop();
    return false;
  }
  // Link and rename take a name, not the file: one swapped in under the
  // temporary name meanwhile (a link to a file of root's) would stand at
  // `name` now. Only a name, never what it leads to, goes again.
  struct stat placedSt {};
  if (!folder.StatAt(name, placedSt) || placedSt.st_dev != made.st_dev ||
      placedSt.st_ino != made.st_ino) {
    folder.Unlink(name);
    errno = ESTALE;
    return false;
  }
  return true;
}

bool WriteNewFile(const Folder& folder, const std::string& name, const std::string& bytes,
                  std::string& error) {
  auto fail = [&] {
    error = folder.PathOf(name) + ": cannot write: " +
            (errno == ESTALE ? std::string("it was moved while it was written")
                             : std::string(std::strerror(errno)));
    return false;
  };
  if (!folder.valid()) return fail();
  SweepStoppedWrites(
      folder, [&](std::string_view target) { return target == name; }, false);
  if (!WriteFileIn(folder, name, bytes, Replacing::kNever)) return fail();
  // The new name lasts only once the folder is synced too.
  (void)folder.Sync();
  return true;
}

bool WriteFileReplacing(const Place& place, const std::string& bytes, std::string& error) {
  auto fail = [&] {
    error = place.given + ": cannot write: " + std::strerror(errno);
    return false;
  };
  if (!place.error.empty() || !place.missing.empty()) {
    errno = place.cause != 0 ? place.cause : ENOENT;
    return fail();
  }
  // Messages name the folder as the sysop did.
  std::string shown, given;
  Split(place.given, shown, given);
  Folder folder;
  if (!folder.Reopen(place.parent, shown)) return fail();
  const std::string& name = place.name;
  ReplaceLock lock;
  const auto outcome = lock.Take(folder, name, kDefaultLockWait, nullptr);
  if (outcome == ReplaceLock::Outcome::kNotAFile) {
    error = folder.PathOf(name) + ": its lock " +
            folder.PathOf(Format({name, BesideName::Kind::kLock, 0})) +
            " is not a regular file; remove it when no zvldata is running";
    return false;
  }
  if (outcome == ReplaceLock::Outcome::kBusy) errno = EBUSY;
  if (outcome != ReplaceLock::Outcome::kTaken) return fail();
  // Under the lock, every file a run left beside `name` is a stopped run's.
  SweepStoppedWrites(
      folder, [&](std::string_view of) { return of == name; }, true);
  if (!WriteFileIn(folder, name, bytes, Replacing::kAlways)) return fail();
  // The new name lasts a crash only once the folder is synced; the file is
  // in place either way, so this is no failure.
  (void)folder.Sync();
  return true;
}

void RemoveLeftovers(const Folder& folder, const std::function<bool(std::string_view)>& mine) {
  // Not under a lock: only those whose process is gone.
  SweepStoppedWrites(folder, mine, false);
}

}  // namespace zvldata
