#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace zvldata {

// The usage text that --help prints.
extern const char* const kUsage;

// What --version prints; a build without libarchive (`archives` false)
// says what it cannot read.
std::string VersionText(bool archives);

// Runs zvldata with `args` (without the program name).
int RunZvldata(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace zvldata
