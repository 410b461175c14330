#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "zvldata/store/generation.h"

namespace zvldata {

struct HtmlOptions {
  std::string dir, out;
  std::optional<std::string> title;  // none: the one OUT keeps, else the default
  StoreRules store;                  // OUT is replaced as DIR is
};

// zvldata html: the web view of DIR into the folder OUT. Returns an exit
// status.
int RunHtml(const HtmlOptions& options, std::ostream& out, std::ostream& err);

}  // namespace zvldata
