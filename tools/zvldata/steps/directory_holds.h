#pragma once

#include <string>
#include <vector>

#include "zvldata/format/nodes.h"

namespace zvldata {

// Whether `dir` holds every file that writing `nodes` would write, byte
// for byte: then writing them would change nothing. The two record files
// are compared first, so a changed list costs no index sorting here.
bool DirectoryHolds(const std::string& dir, const std::vector<Node>& nodes);

}  // namespace zvldata
