#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace zvldata {

struct HtmlOptions {
  std::string dir, out;
  std::string title;
};

// Reads `zvldata html [--title TEXT] DIR OUT`; false with `why` when the
// command line is wrong.
bool ParseHtmlArgs(const std::vector<std::string>& args, HtmlOptions& options, std::string& why);

// zvldata html: the web view of DIR into the folder OUT. Returns an exit
// status.
int RunHtml(const HtmlOptions& options, std::ostream& out, std::ostream& err);

}  // namespace zvldata
