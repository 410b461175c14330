#pragma once

#include <functional>
#include <string>
#include <vector>

#include "zvldata/format/records.h"
#include "zvldata/store/place.h"
#include "zvldata/store/replace_lock.h"

namespace zvldata {

// What the sysop allows a run that writes beside DIR.
struct StoreRules {
  bool allowSharedFolder = false;       // --allow-shared-folder: root may work where others write
  long waitSeconds = kDefaultLockWait;  // --wait: for another run that holds the lock
};

// What became of a replacement of a directory, for the messages.
struct GenerationReport {
  enum class State { kUnchanged, kReplaced, kMissing };
  State state = State::kUnchanged;
  std::string error;                  // why it failed, naming the directory as given
  std::vector<std::string> created;   // folders it made that stay
  std::vector<std::string> removed;   // folders it made and removed again after failing
  std::vector<std::string> warnings;  // replaced, but something was left behind
  bool busy = false;                  // another run held the lock past the wait
};

// Replaces the folder `dir` as a whole with one holding `files`, so a door
// that opens `dir` reads all of its files from one generation, and a
// failure or a kill at any point leaves `dir` whole old or whole new.
//
// The new generation is written into a fresh folder beside `dir`, synced,
// and swapped with `dir` in one step (renameat2 RENAME_EXCHANGE); the old
// one is then removed. Where the file system cannot swap, `dir` is renamed
// aside and the new one renamed into place, and `note` says so. The new
// folder takes `dir`'s mode, group and owner (as far as we may set them);
// other entries of `dir` are carried over. A lock beside `dir` makes a
// second run wait for the first, and each run first removes what a killed
// run left beside `dir`. A missing `dir` is made, with the folders above
// it (checked, once made, to be where `dir`'s path leads), and a failed
// run removes the folders it made.
// `dir` is where FindPlace found it, and all is done in the folder found
// then; a refusal or an error found then is this call's own, and nothing
// is made or written.
bool WriteGeneration(const Place& dir, const DataFiles& files, const StoreRules& rules,
                     GenerationReport& report, const std::function<void(const std::string&)>& note);

// What WriteGeneration does first, for a run that finds `dir` current and
// writes nothing: under the lock, removes what a killed run left beside
// `dir` (`files` names the data files, as for WriteGeneration). A `dir`
// that is not a folder, or a lock that cannot be taken, is left alone.
// Gives a warning for each leftover that stays (and each of the sysop's
// entries that stays out of `dir` in one); an error only when the folder
// is refused as shared or the lock is busy or no file.
void ClearStoppedRuns(const Place& dir, const DataFiles& files, const StoreRules& rules,
                      GenerationReport& report,
                      const std::function<void(const std::string&)>& note);

}  // namespace zvldata
