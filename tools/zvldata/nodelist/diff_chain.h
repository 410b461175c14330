#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "zvldata/nodelist/list_files.h"

namespace zvldata {

// A nodediff of the folder, newer than the list, known by its first line:
// its bytes are read again when it is applied, so a chain holds one diff
// in memory at a time.
struct ChainDiff {
  FolderFile file;        // as the folder's listing showed it, to read it again
  std::string path;       // for messages
  std::string firstLine;  // the first line of the list it was made for
  // Of the week before a list that came late: read only in case it
  // chains onto it, and never named when it does not.
  bool early = false;
};

// Reads diff `i` again, unpacked. False with `error` naming it.
using DiffReader = std::function<bool(size_t i, std::string& bytes, std::string& error)>;

struct DiffChain {
  std::vector<size_t> applied;     // the diffs applied to the list, in order
  std::string made;                // the newest list they made (CR LF, 1A); empty when none
  std::string madeName;            // BASE.nnn for `made`, nnn its day
  uint16_t madeCrc = 0;            // the CRC of `made`, computed as it was made
  std::vector<size_t> passedOver;  // diffs made for another list
  std::vector<size_t> withoutCrc;  // applied diffs whose result states no CRC
};

// A list's day: what its first line states, else `nameDay`.
int ListDay(std::string_view bytes, int nameDay);

// Applies to `list` (of day `day`), in turn, each diff whose first line is
// the current list's first line, each result checked by its CRC and kept
// within kMaxListBytes. The diffs applied to none are passed over. False
// with `error`, naming the diff, when a diff that chains does not fit, its
// result fails its CRC or grows too large: the chain stops.
bool FollowDiffs(const std::string& list, int day, const std::vector<ChainDiff>& diffs,
                 const DiffReader& read, const std::string& listBase, DiffChain& chain,
                 std::string& error);

// Whether day `later` comes after day `day` within half a year, the
// year's end wrapping. With `twoDigits` only the days' last two digits
// count (a packed file's name gives no more).
bool IsLaterDay(int later, int day, bool twoDigits);

}  // namespace zvldata
