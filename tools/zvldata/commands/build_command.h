#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "zvldata/store/generation.h"

namespace zvldata {

struct BuildOptions {
  bool allowEmpty = false;  // a header and no rows makes empty lists
  StoreRules store;
  std::string html;                      // --html: the web view's folder, after DIR
  std::optional<std::string> htmlTitle;  // --title: the web view\'s, else the one it keeps
};

// zvldata build: NODES.csv into the door's directory. A CSV path of "-"
// reads standard input. Returns an exit status.
int RunBuild(const std::string& csvPath, const std::string& dir, std::ostream& out,
             std::ostream& err, const BuildOptions& options = {});

}  // namespace zvldata
