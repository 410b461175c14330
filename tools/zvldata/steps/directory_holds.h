#pragma once

#include "zvldata/format/records.h"
#include "zvldata/store/place.h"

namespace zvldata {

// Whether the folder at `dir` holds every one of `files`, byte for byte:
// then writing them would change nothing.
bool DirectoryHolds(const Place& dir, const DataFiles& files);

}  // namespace zvldata
