#pragma once

#include "zvldata/format/records.h"
#include "zvldata/store/place.h"

namespace zvldata {

// Whether the folder at `dir` holds every one of `files`, byte for byte,
// and none of the names they answer for without holding them (an address
// file a directory without addresses lacks): then writing them would
// change nothing.
bool DirectoryHolds(const Place& dir, const DataFiles& files);

}  // namespace zvldata
