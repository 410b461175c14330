#pragma once

#include <string>
#include <vector>

#include "zvldata/base/counted.h"
#include "zvldata/nodelist/diff_chain.h"
#include "zvldata/nodelist/list_files.h"
#include "zvldata/steps/update/nodelist_folder.h"
#include "zvldata/steps/update/update_run.h"

namespace zvldata {

// The newest full list in NLDIR that can be used, and the nodediffs that
// may chain onto it.
struct ChosenList {
  FolderFile file;                            // the list's own file
  std::string bytes;                          // unpacked
  int day = 0;                                // what its first line states, else its name
  std::vector<ChainDiff> diffs;               // newer than the list, newest first
  Counted<std::string> unusable{kNotesSaid};  // newer files that need the sysop, said once
  RunEnds ends;
};

// The third step: NLDIR's files read newest first, up to the newest full
// list; older files are known by their names and times only, and never
// opened. A file that is neither list nor diff, or cannot be read, is said
// as found and passed by. Then the files of the week before the list whose
// names give a later day are read too, in case they chain: a list that
// came late lies below the next week's diff by time. The run ends here
// when no list can be used.
ChosenList ChooseList(const UpdateRun& run, const NodelistFolder& nl);

}  // namespace zvldata
