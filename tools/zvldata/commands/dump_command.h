#pragma once

#include <ostream>
#include <string>

namespace zvldata {

struct DumpOptions {
  std::string list;                // --list: "", "state" or "hub"
  bool allowSharedFolder = false;  // root may read a DIR another user may change
};

// zvldata dump: the records of DIR as CSV, of the list `options.list`
// names ("", "state" or "hub"). Returns an exit status.
int RunDump(const std::string& dir, const DumpOptions& options, std::ostream& out,
            std::ostream& err);

}  // namespace zvldata
