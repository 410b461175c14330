#pragma once

#include "directory/file_names.h"

namespace zvl {

struct Door;

// One warning line in the sysop's log for each data file whose size is
// wrong: a record file that is empty or not a whole number of records, an
// index that is not a whole number of entries or has fewer entries than
// its record file has records. Files that cannot be had are left to the
// door's own opens; the caller sees nothing of this.
void WarnOfWrongSizes(Door& door);

}  // namespace zvl
