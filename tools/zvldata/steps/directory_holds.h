#pragma once

#include <string>

#include "zvldata/format/records.h"

namespace zvldata {

// Whether every one of `files` is in `dir` with exactly these bytes: then
// writing them would change nothing.
bool DirectoryHolds(const std::string& dir, const DataFiles& files);

}  // namespace zvldata
