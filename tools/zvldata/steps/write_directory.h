#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "zvldata/format/records.h"
#include "zvldata/store/generation.h"

namespace zvldata {

// The last step of build, import and update (and of the web view): `files`
// as a new generation of the folder at `dir`, replacing the whole folder at
// once. Names on `out` each folder it had to make; on failure says on
// `err` what failed, whether the folder changed, and returns its exit
// status (kExitBusy when another run kept the lock past the wait).
int WriteDirectory(const DataFiles& files, const Place& dir, const StoreRules& rules,
                   std::ostream& out, std::ostream& err);
// The same for the folder the sysop named `dir`, found now.
int WriteDirectory(const DataFiles& files, const std::string& dir, const StoreRules& rules,
                   std::ostream& out, std::ostream& err);

}  // namespace zvldata
