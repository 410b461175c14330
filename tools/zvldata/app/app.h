#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace zvldata {

// What --help prints: made from the table of commands.
std::string UsageText();

// What --version prints; a build without libarchive (`archives` false)
// says what it cannot read.
std::string VersionText(bool archives);

// Runs zvldata with `args` (without the program name).
int RunZvldata(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace zvldata
