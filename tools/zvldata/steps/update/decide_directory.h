#pragma once

#include <string>

#include "zvldata/format/records.h"
#include "zvldata/nodelist/nodelist.h"
#include "zvldata/steps/stamp.h"
#include "zvldata/steps/update/choose_list.h"
#include "zvldata/steps/update/directory_look.h"
#include "zvldata/steps/update/follow_chain.h"
#include "zvldata/steps/update/nodelist_folder.h"
#include "zvldata/steps/update/update_run.h"

namespace zvldata {

// The list the run goes on with, read for import.
struct ImportedList {
  std::string path;  // in NLDIR, for messages
  NodelistImport result;
  DataFiles files;  // the data files it makes
  RunEnds ends;
};

// The fifth step: the list read as import reads it (its warnings kept for
// the report, said only when the directory changes). The run ends here
// when import would refuse it.
ImportedList ImportTheList(const UpdateRun& run, const NodelistFolder& nl,
                           const FollowedChain& followed);

// What the run does with DIR.
struct DirectoryDecision {
  DataFiles files;           // the data files and the new stamp
  Stamp stamp;               // that stamp
  bool sameRecords = false;  // DIR's data files are these already
  bool write = false;        // DIR is not these files and this stamp
  std::string oldKept;       // the list an earlier run kept that is to go (its KeptLine)
  RunEnds ends;
};

// The sixth step: the new stamp, naming NLDIR's files as they are now
// (those that came meanwhile were not looked at, and are left out), and
// whether DIR already holds what it would write. The list an earlier run
// kept goes once a newer one is kept, and the stamp counts it gone.
DirectoryDecision DecideDirectory(const UpdateRun& run, const NodelistFolder& nl,
                                  const DirectoryLook& dir, const ChosenList& chosen,
                                  const FollowedChain& followed, ImportedList& imported);

}  // namespace zvldata
