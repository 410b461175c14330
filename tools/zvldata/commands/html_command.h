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

// zvldata html: the web view of DIR into the folder OUT. Returns an exit
// status.
int RunHtml(const HtmlOptions& options, std::ostream& out, std::ostream& err);

}  // namespace zvldata
