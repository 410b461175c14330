#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace zvldata {

// The web view of `dir` as a new generation of the folder `out`, replacing
// it whole as a directory is replaced. Says on `err` what failed and
// returns false.
bool WriteHtmlView(const std::string& dir, const std::string& out, std::string_view title,
                   std::ostream& messages, std::ostream& err);

}  // namespace zvldata
