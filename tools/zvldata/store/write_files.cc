#include "zvldata/store/write_files.h"

#include <cerrno>
#include <cstring>

#include "zvldata/base/path.h"
#include "zvldata/store/beside_name.h"
#include "zvldata/store/folder.h"
#include "zvldata/store/replace_lock.h"
#include "zvldata/store/sweep.h"

namespace zvldata {

bool WriteFileReplacing(const std::string& path, const std::string& bytes, std::string& error) {
  std::string dir, name;
  Split(path, dir, name);
  auto fail = [&] {
    error = path + ": cannot write: " + std::strerror(errno);
    return false;
  };
  Folder folder;
  if (!folder.Open(dir)) return fail();
  ReplaceLock lock;
  const auto outcome = lock.Take(folder, name, kDefaultLockWait, nullptr);
  if (outcome == ReplaceLock::Outcome::kNotAFile) {
    error = path + ": its lock " + folder.PathOf(Format({name, BesideName::Kind::kLock, 0})) +
            " is not a regular file; remove it when no zvldata is running";
    return false;
  }
  if (outcome == ReplaceLock::Outcome::kBusy) errno = EBUSY;
  if (outcome != ReplaceLock::Outcome::kTaken) return fail();
  // Under the lock, every file a run left beside `name` is a stopped run's.
  SweepStoppedWrites(
      folder, [&](std::string_view of) { return of == name; }, true);
  if (!folder.WriteFile(name, bytes, Folder::Replacing::kAlways)) return fail();
  // The new name lasts a crash only once the folder is synced; the file is
  // in place either way, so this is no failure.
  (void)folder.Sync();
  return true;
}

}  // namespace zvldata
