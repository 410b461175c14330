#include "zvldata/commands/check_command.h"

#include "zvldata/format/check.h"
#include "zvldata/steps/exit_status.h"
#include "zvldata/store/place.h"

namespace zvldata {

int RunCheck(const std::string& dir, std::ostream& out, std::ostream& err,
             const CheckOptions& options) {
  Folder folder;
  std::string why;
  bool refused = false;
  // Every file from one folder, opened once: a replacement meanwhile swaps
  // in another.
  if (!OpenDirectoryToRead(dir, options.allowSharedFolder, folder, why, refused)) {
    if (refused) {
      err << "zvldata: " << why << "; nothing read from " << dir << "\n";
    } else {
      // A line of "missing" for every file would hide the one thing wrong.
      out << "error: " << why << "; check reads the door's data folder\n"
          << dir << ": 1 error, 0 warnings\n";
    }
    return kExitRefused;
  }
  const CheckResult result = CheckDirectory(folder);
  int errors = 0, warnings = 0;
  for (const Finding& f : result.findings) {
    const bool error = f.severity == Severity::Error;
    (error ? errors : warnings)++;
    out << (error ? "error: " : "warning: ") << f.file << ": " << f.message << "\n";
  }
  if (result.findings.empty()) {
    out << dir << ": sound; " << result.stateRecords << " State records, " << result.hubRecords
        << " Hub records\n";
  } else {
    out << dir << ": " << errors << (errors == 1 ? " error, " : " errors, ") << warnings
        << (warnings == 1 ? " warning\n" : " warnings\n");
  }
  return result.Sound() ? kExitOk : kExitRefused;
}

}  // namespace zvldata
