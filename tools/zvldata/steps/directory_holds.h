#pragma once

#include <string>
#include <vector>

#include "zvldata/format/records.h"

namespace zvldata {

// Whether `dir` holds every one of `files`, byte for byte: then writing
// them would change nothing.
bool DirectoryHolds(const std::string& dir, const DataFiles& files);

}  // namespace zvldata
