#pragma once

#include <ostream>
#include <string>

namespace zvldata {

// zvldata apply-diff: the next week's list from a list and its nodediff,
// written to `outPath` with CR LF lines and a final 1A byte.
int RunApplyDiff(const std::string& listPath, const std::string& diffPath,
                 const std::string& outPath, std::ostream& out, std::ostream& err);

}  // namespace zvldata
