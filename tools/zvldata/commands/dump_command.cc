/*
 * Prints one kind of record from a data directory as CSV. A list name other than "state" or "hub"
 * gives the nodes.
 */
#include "zvldata/commands/dump_command.h"

#include "zvldata/format/dump.h"
#include "zvldata/steps/exit_status.h"

namespace zvldata {

int RunDump(const std::string& dir, const std::string& list, std::ostream& out, std::ostream& err) {
  DumpWhat what = DumpWhat::Nodes;
  if (list == "state") what = DumpWhat::State;
  if (list == "hub") what = DumpWhat::Hub;
  const DumpResult result = DumpDirectory(dir, what);
  // Comes before the check of ok, so a failed dump shows its warnings too.
  for (const std::string& w : result.warnings) err << "zvldata: warning: " << w << "\n";
  if (!result.ok) {
    err << "zvldata: " << result.error << "\n";
    return kExitRefused;
  }
  out << result.csv;
  return CheckedOutput(kExitOk, out, err);
}

}  // namespace zvldata
