#include "zvldata/commands/import_command.h"

#include <vector>

#include "zvldata/commands/list_options.h"
#include "zvldata/commands/store_options.h"
#include "zvldata/format/records.h"
#include "zvldata/nodelist/archive.h"
#include "zvldata/steps/exit_status.h"
#include "zvldata/steps/write_directory.h"
#include "zvldata/steps/write_html_view.h"

namespace zvldata {

bool ParseImportArgs(const std::vector<std::string>& args, ImportOptions& options,
                     std::string& why) {
  std::vector<std::string> files;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (ParseListOption(args, i, options, why) || ParseStoreOption(args, i, options.store, why) ||
        ParseHtmlOption(args, i, options.html, why)) {
      if (!why.empty()) return false;
    } else if (a == "--csv") {
      options.csv = true;
    } else if (a.size() > 1 && a[0] == '-') {
      why = "unknown option " + a;
      return false;
    } else {
      files.push_back(a);
    }
  }
  if (options.csv && !options.html.empty()) {
    why = "import --csv writes no directory to make a web view of; --html goes without it";
    return false;
  }
  if (options.csv ? files.size() != 1 : files.size() != 2) {
    why = options.csv ? "import --csv takes NODELIST" : "import takes NODELIST and DIR";
    return false;
  }
  options.nodelist = files[0];
  if (!options.csv) options.dir = files[1];
  return true;
}

int RunImport(const ImportOptions& options, std::ostream& out, std::ostream& err) {
  const std::string& path = options.nodelist;
  const std::string nothing = options.csv ? "zvldata: nothing written\n"
                                          : "zvldata: nothing written to " + options.dir + "\n";
  std::string bytes, error;
  if (!ReadListFile(path, bytes, error)) {
    err << "zvldata: " << error << "\n" << nothing;
    return kExitRefused;
  }
  NodelistImport result;
  if (!ReadListForImport(path, SplitListLines(bytes), options, nothing, result, err)) {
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
