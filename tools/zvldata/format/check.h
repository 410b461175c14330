#pragma once

#include <string>
#include <vector>

#include "zvldata/base/folder.h"

namespace zvldata {

// Errors are what makes the door fail or lose records (it would show the
// no-data notice or its database error screen); warnings are what it reads
// without failing but shows wrongly (an index out of order, a record that an
// index leaves out).
enum class Severity { Warning, Error };

struct Finding {
  Severity severity;
  std::string file;
  std::string message;
};

struct CheckResult {
  std::vector<Finding> findings;
  int stateRecords = 0;
  int hubRecords = 0;
  bool Sound() const;  // no errors
};

// Validates the files the door reads from the directory open as `dir`,
// each through the checked open and no further than a directory holds.
CheckResult CheckDirectory(const Folder& dir);

}  // namespace zvldata
