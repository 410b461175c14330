#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "zvldata/base/folder.h"

namespace zvldata {

// The files stopped writes left in `folder`: ".NAME.zvldata-PID" (and the
// ".NAME.zvldata-new-PID" files an older zvldata wrote) for each NAME that
// `mine` accepts, regular files only. Under the lock on NAME all of them
// are a stopped run's; without it, only those whose process is gone.
std::vector<std::string> StoppedWrites(const Folder& folder,
                                       const std::function<bool(std::string_view)>& mine,
                                       bool underLock);

// Removes what StoppedWrites finds.
void SweepStoppedWrites(const Folder& folder, const std::function<bool(std::string_view)>& mine,
                        bool underLock);

}  // namespace zvldata
