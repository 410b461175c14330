#pragma once

#include <ostream>
#include <string>

namespace zvldata {

struct DumpOptions {
  std::string list;  // --list: "", "state" or "hub"
};

// zvldata dump: the records of DIR as CSV; `list` is "", "state" or "hub".
// Returns an exit status.
int RunDump(const std::string& dir, const std::string& list, std::ostream& out, std::ostream& err);

}  // namespace zvldata
