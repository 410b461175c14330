/*
 * Prints what CheckDirectory finds, one line for each finding, then a summary line. The exit
 * status comes from result.Sound(), not from the counts made here.
 */
#include "zvldata/commands/check_command.h"

#include "zvldata/format/check.h"
#include "zvldata/steps/exit_status.h"

namespace zvldata {

int RunCheck(const std::string& dir, std::ostream& out) {
  const CheckResult result = CheckDirectory(dir);
  int errors = 0, warnings = 0;
  for (const Finding& f : result.findings) {
    const bool error = f.severity == Severity::Error;
    (error ? errors : warnings)++;
    out << (error ? "error: " : "warning: ") << f.file << ": " << f.message << "\n";
  }
  // "sound" needs a result without findings; two warnings alone give "0 errors, 2 warnings".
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
