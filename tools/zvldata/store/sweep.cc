/*
 * Reads the folder's names once, narrows them by parsed name, kind, process and file type, and
 * removes what remains.
 */
#include "zvldata/store/sweep.h"

#include <sys/stat.h>

#include "zvldata/store/beside_name.h"

namespace zvldata {

std::vector<std::string> StoppedWrites(const Folder& folder,
                                       const std::function<bool(std::string_view)>& mine,
                                       bool underLock) {
  std::vector<std::string> found, names;
  folder.Entries(names);
  for (const std::string& entry : names) {
    const auto beside = ParseBesideName(entry);
    if (!beside || !mine(beside->name)) continue;
    // A kLock entry passes neither test, so a sweep under the lock leaves the lock file itself in
    // place.
    const bool temporary = beside->kind == BesideName::Kind::kTemp ||
                           (underLock && beside->kind == BesideName::Kind::kNew);
    struct stat st {};
    // Under the lock the pid is not checked, so a leftover whose pid a new process now has is
    // still found.
    if (temporary && (underLock || LeftByAStoppedRun(beside->pid)) && folder.StatAt(entry, st) &&
        S_ISREG(st.st_mode)) {
      found.push_back(entry);
    }
  }
  return found;
}

void SweepStoppedWrites(const Folder& folder, const std::function<bool(std::string_view)>& mine,
                        bool underLock) {
  for (const std::string& entry : StoppedWrites(folder, mine, underLock)) folder.Remove(entry);
}

}  // namespace zvldata
