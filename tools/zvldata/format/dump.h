#pragma once

#include <string>
#include <vector>

#include "zvldata/base/folder.h"

namespace zvldata {

// Which records a dump writes: both files as one NODES.csv (what build
// reads), or one list with only its own columns.
enum class DumpWhat { Nodes, State, Hub };

struct DumpResult {
  bool ok = false;
  std::string csv;                    // when ok
  std::string error;                  // when not
  std::vector<std::string> warnings;  // things a rebuild will not keep
};

// Writes the records of `dir` back out as CSV: values with their trailing
// blanks cut, a run of "z" over a whole field as an empty value, a field of
// blanks only as one blank (so that building from the dump gives the same
// bytes). The unread bytes are not written; a rebuild makes them blanks.
// Both files come from the directory open as `dir` (a replacement
// meanwhile swaps in another folder), each through the checked open and
// no further than a list holds.
DumpResult DumpDirectory(const Folder& dir, DumpWhat what);

}  // namespace zvldata
