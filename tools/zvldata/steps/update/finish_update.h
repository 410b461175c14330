#pragma once

#include "zvldata/steps/update/choose_list.h"
#include "zvldata/steps/update/decide_directory.h"
#include "zvldata/steps/update/directory_look.h"
#include "zvldata/steps/update/follow_chain.h"
#include "zvldata/steps/update/nodelist_folder.h"
#include "zvldata/steps/update/update_run.h"

namespace zvldata {

// The seventh step: DIR written as decided (or, holding it all already,
// only cleared beside), then the list an earlier run kept removed once a
// newer one has taken its place, when NLDIR still holds that very file.
// The run ends here when DIR is not written (or cleared) as it must be.
RunEnds WriteUpdate(const UpdateRun& run, const NodelistFolder& nl, const DirectoryLook& dir,
                    const FollowedChain& followed, const DirectoryDecision& decision);

// The last step: what was written, the list's warnings when the records
// changed, the web view brought up to date, and every newer file that needs
// the sysop counted once more. Returns the run's exit status.
int ReportUpdate(const UpdateRun& run, const DirectoryLook& dir, const ChosenList& chosen,
                 const FollowedChain& followed, const ImportedList& imported,
                 const DirectoryDecision& decision);

}  // namespace zvldata
