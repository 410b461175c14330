#pragma once

#include <string>
#include <vector>

#include "zvldata/base/folder.h"
#include "zvldata/nodelist/list_files.h"
#include "zvldata/steps/update/update_run.h"

namespace zvldata {

// NLDIR as this run found it.
struct NodelistFolder {
  Folder folder;                  // opened once, and held for the run
  std::vector<FolderFile> files;  // the lists and diffs, newest first, last year's left out
  RunEnds ends;
};

// The first step: NLDIR opened through one walk of its path (refused to
// root where another user may write it), held against another update of
// it, its lists and diffs listed, and what killed runs left there removed.
// A file dated ahead of the clock is named on every run. The run ends
// here when NLDIR cannot be used, another update keeps holding it, or it
// holds no list.
NodelistFolder LookAtNodelistFolder(const UpdateRun& run);

// Why a run ends that finds no list in NLDIR (open as `folder`), with the
// option that takes the lists it holds under another base name, if any.
std::string NoListIn(const UpdateRun& run, const Folder& folder);

}  // namespace zvldata
