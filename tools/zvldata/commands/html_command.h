#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "zvldata/store/generation.h"

namespace zvldata {

struct HtmlOptions {
  std::string dir, out;
  std::string title;
  StoreRules store;  // OUT is replaced as DIR is
};

// Reads `zvldata html [--title TEXT] [store options] DIR OUT`; false with `why` when the
// command line is wrong.
bool ParseHtmlArgs(const std::vector<std::string>& args, HtmlOptions& options, std::string& why);

// zvldata html: the web view of DIR into the folder OUT. Returns an exit
// status.
int RunHtml(const HtmlOptions& options, std::ostream& out, std::ostream& err);

}  // namespace zvldata
