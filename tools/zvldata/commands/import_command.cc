#include "zvldata/commands/import_command.h"

#include <vector>

#include "zvldata/format/records.h"
#include "zvldata/nodelist/archive.h"
#include "zvldata/steps/exit_status.h"
#include "zvldata/steps/write_directory.h"
#include "zvldata/steps/write_html_view.h"
#include "zvldata/store/shared_folder.h"

namespace zvldata {

int RunImport(const ImportOptions& options, std::ostream& out, std::ostream& err) {
  const std::string& path = options.nodelist;
  const std::string nothing = options.csv ? "zvldata: nothing written\n"
                                          : "zvldata: nothing written to " + options.dir + "\n";
  std::string bytes, error;
  // Root reads only through folders no other user can put a link in.
  if (const std::string refused = SharedPathRefusal(path, options.store.allowSharedFolder);
      !refused.empty()) {
    err << "zvldata: " << refused << "\n" << nothing;
    return kExitRefused;
  }
  if (!ReadListFile(path, bytes, error)) {
    err << "zvldata: " << error << "\n" << nothing;
    return kExitRefused;
  }
  NodelistImport result;
  ListImportOptions reading = options;
  reading.made = options.csv ? Made::Csv : Made::Records;
  if (!ReadListForImport(path, SplitListLines(bytes), reading, nothing, result, err)) {
    return kExitRefused;
  }
  if (options.csv) {
    out << result.csv;
    // Only what reached standard output may be summed up as written.
    if (CheckedOutput(kExitOk, out, err) != kExitOk) return kExitRefused;
    err << ImportSummary(result, "standard output");
    return kExitOk;
  }
  std::vector<Node> nodes;
  if (!NodesOfImport(result, nothing, nodes, err)) return kExitRefused;
  if (const int status = WriteDirectory(MakeDataFiles(nodes), options.dir, options.store, out, err);
      status != kExitOk) {
    return status;
  }
  out << ImportSummary(result, options.dir);
  if (const int status = WriteHtmlAfter(options.dir, options.html, options.store, out, err);
      status != kExitOk) {
    return status;
  }
  return kExitOk;
}

}  // namespace zvldata
