#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "zvldata/steps/update/choose_list.h"
#include "zvldata/steps/update/nodelist_folder.h"
#include "zvldata/steps/update/update_run.h"

namespace zvldata {

// The list the run goes on with: the chosen one, with every newer nodediff
// that chains onto it applied.
struct FollowedChain {
  std::string list;          // its bytes
  std::string name;          // its name in NLDIR
  std::string kept;          // its path when the diffs made it: kept in NLDIR for next week
  bool passedOver = false;   // a newer diff made for another list, said: it needs the sysop
  long long newestTime = 0;  // the modification time of the newest file it was made of
  // Its CRC when the diffs made it: computed as it was made, not again.
  std::optional<uint16_t> crc;
  RunEnds ends;
};

// The fourth step: the chain of diffs followed from the chosen list, each
// new list's CRC checked; a diff for another list is named and passed
// over, and the list they made is kept in NLDIR under its own name (a file
// of that name must already be that very list). The run ends here when a
// diff that chains does not fit, or the list cannot be kept.
FollowedChain FollowTheChain(const UpdateRun& run, const NodelistFolder& nl, ChosenList& chosen);

}  // namespace zvldata
