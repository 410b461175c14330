#pragma once

#include <string>
#include <vector>

#include "zvldata/format/check.h"

namespace zvldata {

class Folder;

// What check finds in DIR's INTERNET.DAT, beside STATE.DAT's and HUB.DAT's
// bytes (null where that file could not be read): nothing for a directory
// without one; an error for each way it keeps the door from showing an
// address (the door then shows that record without one).
std::vector<Finding> CheckInternetFile(const Folder& dir, const std::string* state,
                                       const std::string* hub);

}  // namespace zvldata
