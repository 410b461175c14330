#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "zvldata/base/nanoseconds.h"
#include "zvldata/steps/import_list.h"
#include "zvldata/store/generation.h"

namespace zvldata {

// The selection and CRC check come from ListImportOptions, as for import.
struct UpdateOptions : ListImportOptions {
  std::string nlDir;  // where the mailer leaves the lists and diffs
  std::string dir;
  bool quiet = false;                    // nothing on success: cron mails what a job prints
  std::string html;                      // --html: the web view's folder, after DIR
  std::optional<std::string> htmlTitle;  // --title: the web view\'s, else the one it keeps
  std::string listBase = "NODELIST";
  std::string diffBase = "NODEDIFF";
  // --max-age: a list older than this many days is warned of on every run,
  // as a feed that stopped; networks publish weekly.
  long maxAgeDays = 14;
  StoreRules store;
};

// zvldata update: the newest full list in NLDIR, with every newer nodediff
// that chains onto it applied, kept in NLDIR and imported into DIR; nothing
// written when DIR already holds it. `now` is the time the list's age is
// told against. Returns an exit status.
int RunUpdate(const UpdateOptions& options, std::ostream& out, std::ostream& err,
              long long now = NowNanoseconds());

}  // namespace zvldata
