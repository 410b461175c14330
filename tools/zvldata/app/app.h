#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace zvldata {

// The usage text that --help prints, and what --version prints.
extern const char* const kUsage;
extern const char* const kVersion;

// Runs zvldata with `args` (without the program name).
int RunZvldata(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace zvldata
