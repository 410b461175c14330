/*
 * Writes the data files to DIR through WriteGeneration and turns its report into messages and an
 * exit status. The overload that takes a path finds the place first; a caller that has already
 * looked at DIR passes its own Place.
 */
#include "zvldata/steps/write_directory.h"

#include "zvldata/steps/exit_status.h"

namespace zvldata {

int WriteDirectory(const DataFiles& files, const std::string& dir, const StoreRules& rules,
                   std::ostream& out, std::ostream& err) {
  return WriteDirectory(files, FindPlace(dir, rules.allowSharedFolder), rules, out, err);
}

int WriteDirectory(const DataFiles& files, const Place& place, const StoreRules& rules,
                   std::ostream& out, std::ostream& err) {
  const std::string& dir = place.given;
  GenerationReport report;
  const bool written = WriteGeneration(place, files, rules, report,
                                       [&](const std::string& line) { out << line << std::endl; });
  // Said even when the write failed, so that a "removed again" line below has its counterpart.
  for (const std::string& folder : report.created) out << "zvldata: created " << folder << "\n";
  if (!written) {
    err << "zvldata: " << report.error;
    // Said only when the report's state bears it out; otherwise the error stands alone.
    if (report.state == GenerationReport::State::kUnchanged) err << "; nothing changed in " << dir;
    err << "\n";
    for (const std::string& folder : report.removed) {
      err << "zvldata: removed " << folder << " again, made for this run\n";
    }
  }
  for (const std::string& warning : report.warnings) err << "zvldata: warning: " << warning << "\n";
  if (written) return kExitOk;
  return report.busy ? kExitBusy : kExitRefused;
}

}  // namespace zvldata
