/*
 * Opens the directory under the shared-folder rule, has the chosen list made into CSV in memory,
 * then prints it. Errors and warnings go to `err`, so `out` carries nothing but CSV.
 */
#include "zvldata/commands/dump_command.h"

#include "zvldata/format/dump.h"
#include "zvldata/steps/exit_status.h"
#include "zvldata/store/place.h"

namespace zvldata {

int RunDump(const std::string& dir, const DumpOptions& options, std::ostream& out,
            std::ostream& err) {
  // Stays the choice for any value other than "state" or "hub", "" included.
  DumpWhat what = DumpWhat::Nodes;
  if (options.list == "state") what = DumpWhat::State;
  if (options.list == "hub") what = DumpWhat::Hub;
  Folder folder;
  std::string why;
  bool refused = false;
  if (!OpenDirectoryToRead(dir, options.allowSharedFolder, folder, why, refused)) {
    err << "zvldata: " << why << (refused ? "; nothing read from " + dir : std::string()) << "\n";
    return kExitRefused;
  }
  const DumpResult result = DumpDirectory(folder, what);
  for (const std::string& w : result.warnings) err << "zvldata: warning: " << w << "\n";
  if (!result.ok) {
    err << "zvldata: " << result.error << "\n";
    return kExitRefused;
  }
  // Reached only with a complete result: a failed dump leaves `out` empty.
  out << result.csv;
  return CheckedOutput(kExitOk, out, err);
}

}  // namespace zvldata
