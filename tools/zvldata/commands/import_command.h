#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "zvldata/steps/import_list.h"
#include "zvldata/store/generation.h"

namespace zvldata {

// The selection and CRC check come from ListImportOptions.
struct ImportOptions : ListImportOptions {
  std::string nodelist;
  std::string dir;   // empty with csv
  bool csv = false;  // NODES.csv to `out` instead of writing a directory
  StoreRules store;
  std::string html;                      // --html: the web view's folder, after DIR
  std::optional<std::string> htmlTitle;  // --title: the web view\'s, else the one it keeps
};

// zvldata import: a nodelist (plain or ZIP) into the door's directory, or
// into the CSV that build takes. Returns an exit status.
int RunImport(const ImportOptions& options, std::ostream& out, std::ostream& err);

}  // namespace zvldata
