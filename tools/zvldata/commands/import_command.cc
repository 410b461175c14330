#include "zvldata/commands/import_command.h"

#include <sys/stat.h>

#include <vector>

#include "kit/outside_text.h"
#include "zvldata/base/nanoseconds.h"
#include "zvldata/base/path.h"
#include "zvldata/format/records.h"
#include "zvldata/nodelist/archive.h"
#include "zvldata/steps/exit_status.h"
#include "zvldata/steps/stamp.h"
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
  std::vector<std::string> notes;
  if (!ReadListFile(path, bytes, error, &notes)) {
    err << "zvldata: " << error << "\n" << nothing;
    return kExitRefused;
  }
  // Of an archive holding several files, which was read and which not.
  for (const std::string& note : notes) err << "zvldata: " << note << "\n";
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
  DataFiles files = MakeDataFiles(nodes);
  // Which list DIR holds, and of what day, for check (and no input of
  // NLDIR's, so the next update reads the folder).
  Stamp stamp;
  std::string folder;
  Split(path, folder, stamp.list);
  stamp.list = zvl::OutsideText(stamp.list);
  struct stat st {};
  stamp.DateFrom(bytes, ::stat(path.c_str(), &st) == 0 ? Nanoseconds(st.st_mtim) : 0);
  stamp.AddTo(files);
  if (const int status = WriteDirectory(files, options.dir, options.store, out, err);
      status != kExitOk) {
    return status;
  }
  out << ImportSummary(result, options.dir);
  if (const int status = WriteHtmlAfter(options.dir, files, options.html, options.htmlTitle,
                                        options.store, out, err, "was written");
      status != kExitOk) {
    return status;
  }
  return kExitOk;
}

}  // namespace zvldata
