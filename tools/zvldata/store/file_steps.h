#pragma once

#include <string>
#include <vector>

namespace zvldata {

// Makes `dir` and the folders above it that are missing, top first, and
// lists the ones it made in `created`. The error names the path at fault.
bool MakeDirectories(const std::string& dir, std::vector<std::string>& created, std::string& error);

}  // namespace zvldata
