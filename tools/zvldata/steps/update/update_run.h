#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "zvldata/steps/import_list.h"
#include "zvldata/store/generation.h"

namespace zvldata {

// What every step of one `zvldata update` shares: what the sysop asked
// for (the command's options, seen by reference), and where it speaks.
struct UpdateRun {
  const ListImportOptions& reading;  // the selection, the CRC check, the charset
  const std::string& nlDir;
  const std::string& dir;
  const std::string& html;                      // --html: the web view's folder, after DIR
  const std::optional<std::string>& htmlTitle;  // --title for it
  const std::string& listBase;
  const std::string& diffBase;
  const StoreRules& store;
  bool quiet;
  long long now;       // the clock as the run began, for the list's age
  long maxAgeDays;     // --max-age
  std::ostream& out;   // the command's standard output
  std::ostream& said;  // `out`, or nowhere with --quiet
  std::ostream& err;
};

// A step's end of the run, when it ends there: its exit status.
using RunEnds = std::optional<int>;

// The line that ends a run that wrote nothing to DIR; it names the list
// the run kept in NLDIR (`kept`, a path), which stays for the next run.
std::string NothingWritten(const UpdateRun& run, const std::string& kept = {});

// How long ago a file was modified (in nanoseconds), for a sysop deciding
// what to remove: "3 hours old".
std::string AgeOf(long long modified);

// Says `why` on err, then NothingWritten, and ends the run as refused.
int Refuse(const UpdateRun& run, const std::string& why, const std::string& kept = {});

}  // namespace zvldata
