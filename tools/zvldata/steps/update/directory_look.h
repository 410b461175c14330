#pragma once

#include <optional>
#include <string>

#include "zvldata/format/records.h"
#include "zvldata/steps/stamp.h"
#include "zvldata/steps/update/nodelist_folder.h"
#include "zvldata/steps/update/update_run.h"
#include "zvldata/store/place.h"

namespace zvldata {

// DIR as this run found it, and what its stamp says.
struct DirectoryLook {
  Place place;  // found once: the stamp, the checks and the write all work from it
  std::optional<Stamp> stamp;
  DataFiles files;       // the data files, as the stamp vouched for them
  bool current = false;  // NLDIR and the options are as the stamp says
  RunEnds ends;
};

// The second step: DIR found, refused to root where another user may
// change it or a folder on the way (nothing of it is read then), its stamp
// read, and whether nothing in NLDIR changed since DIR was written from
// it, told from the listing alone.
DirectoryLook LookAtDirectory(const UpdateRun& run, const NodelistFolder& nl);

// Under the lock beside DIR, clears what stopped runs left there. A
// refused folder or a busy lock is said (NothingWritten naming `kept`),
// with its status; kExitOk when all is well.
int ClearBesideDirectory(const UpdateRun& run, const Place& dir, const std::string& kept = {});

// The day of the list DIR holds, as its stamp gives it (or, for a stamp
// that gives none, its file in NLDIR).
std::optional<ListDate> DateOfHeldList(const Stamp& stamp, const NodelistFolder& nl);

// The end of a run whose DIR is current: cleared beside, said, and its
// web view brought up to date.
int SayCurrent(const UpdateRun& run, const NodelistFolder& nl, const DirectoryLook& dir);

}  // namespace zvldata
