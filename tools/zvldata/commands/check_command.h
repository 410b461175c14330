#pragma once

#include <ostream>
#include <string>

namespace zvldata {

// zvldata check: validates DIR and prints what it found. Returns an exit
// status.
int RunCheck(const std::string& dir, std::ostream& out);

}  // namespace zvldata
