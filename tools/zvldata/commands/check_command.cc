#include "zvldata/commands/check_command.h"

#include "kit/outside_text.h"
#include "zvldata/base/folder.h"
#include "zvldata/format/check.h"
#include "zvldata/nodelist/list_date.h"
#include "zvldata/steps/exit_status.h"
#include "zvldata/steps/stamp.h"
#include "zvldata/store/place.h"

namespace zvldata {

namespace {

// Which list the directory holds and of what day, when its stamp says
// (update and import write one; a build leaves none that still holds).
void SayList(const std::string& dir, const Folder& folder, std::ostream& out, long long now) {
  const std::optional<Stamp> stamp = Stamp::Read(folder);
  if (!stamp || stamp->list.empty()) return;
  out << dir << " holds " << zvl::OutsideText(stamp->list);
  if (!stamp->firstLine.empty()) out << " (\"" << zvl::OutsideText(stamp->firstLine) << "\")";
  if (stamp->date) {
    out << ", the list of " << DayText(stamp->date->day)
        << (stamp->date->byFile ? " (by its file's time)" : "") << ", "
        << DaysOld(*stamp->date, now) << " days old";
  }
  out << "\n";
}

}  // namespace

int RunCheck(const std::string& dir, std::ostream& out, std::ostream& err,
             const CheckOptions& options, long long now) {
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
  SayList(dir, folder, out, now);
  return result.Sound() ? kExitOk : kExitRefused;
}

}  // namespace zvldata
