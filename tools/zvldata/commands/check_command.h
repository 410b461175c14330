#pragma once

#include <ostream>
#include <string>

#include "zvldata/base/nanoseconds.h"

namespace zvldata {

// zvldata check: validates DIR and prints what it found, and which list it
// holds, with its age at `now`. Returns an exit status.
int RunCheck(const std::string& dir, std::ostream& out, long long now = NowNanoseconds());

}  // namespace zvldata
