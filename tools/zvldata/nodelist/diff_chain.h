#pragma once

#include <string>
#include <vector>

#include "zvldata/nodelist/list_files.h"

namespace zvldata {

// A list or diff of the folder, read (and unpacked when it was packed).
struct LoadedListFile {
  ListFileName file;
  std::string path;        // for messages
  std::string bytes;       // the list or diff itself
  long long modified = 0;  // modification time, in nanoseconds
};

struct DiffChain {
  size_t start = 0;                // the newest full list, an index into the files
  std::vector<size_t> applied;     // the diffs applied to it, in order
  std::string made;                // the newest list they made (CR LF, 1A); empty when none
  std::string madeName;            // BASE.nnn for `made`, nnn its day
  std::vector<size_t> passedOver;  // newer diffs made for another list
  std::vector<size_t> withoutCrc;  // applied diffs whose result states no CRC
};

// The newest full list of `files` by its day number (the first line's,
// else the name's; the year's end wraps), an index into `files`, and its
// day. Of lists of one day the last modified wins (last year's list of that
// day is older), then a plain one. REQUIRES: a full list in
// `files`.
size_t NewestList(const std::vector<LoadedListFile>& files, int& day);

// Starts from NewestList and applies, in turn,
// each diff whose first line is the current list's first line, each result
// checked by its CRC. A diff that is newer than the last list and applied to
// none is passed over. False with `error`, naming the diff, when a diff
// that chains does not fit or its result fails its CRC: the chain stops.
// REQUIRES: at least one full list in `files`.
bool FollowDiffs(const std::vector<LoadedListFile>& files, const std::string& listBase,
                 DiffChain& chain, std::string& error);

// Whether day `later` comes after day `day` within half a year, the
// year's end wrapping. With `twoDigits` only the days' last two digits
// count (a packed file's name gives no more).
bool IsLaterDay(int later, int day, bool twoDigits);

}  // namespace zvldata
