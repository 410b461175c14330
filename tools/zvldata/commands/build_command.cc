/*
 * Turns a CSV of BBSes into the door's data files, then hands the same files on for the web view.
 * RunBuild reads the input whole, parses it into nodes, makes the files in memory and only then
 * writes the directory. Refused paths, read errors, bad rows and an unasked-for empty list end the
 * run before that write, while trimmed blanks and duplicate ids just warn.
 */
#include "zvldata/commands/build_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "zvldata/base/read_file.h"
#include "zvldata/format/nodes.h"
#include "zvldata/format/records.h"
#include "zvldata/steps/exit_status.h"
#include "zvldata/steps/write_directory.h"
#include "zvldata/steps/write_html_view.h"
#include "zvldata/store/shared_folder.h"

namespace zvldata {
namespace {

// Far more than 5000 rows can fill: a device or a wrong file must not fill
// memory first.
constexpr size_t kMaxCsvBytes = size_t{64} << 20;

// Where messages say a problem is.
std::string ShownPath(const std::string& csvPath) { return csvPath == "-" ? "stdin" : csvPath; }

}  // namespace

int RunBuild(const std::string& csvPath, const std::string& dir, std::ostream& out,
             std::ostream& err, const BuildOptions& options) {
  const std::string shown = ShownPath(csvPath);
  std::string csv;
  int error = 0;
  // Root reads only through folders no other user can put a link in.
  if (const std::string refused = SharedPathRefusal(csvPath, options.store.allowSharedFolder);
      csvPath != "-" && !refused.empty()) {
    err << "zvldata: " << refused << "; nothing changed in " << dir << "\n";
    return kExitRefused;
  }
  // Either reader stops with EFBIG once the input passes 64 << 20 = 67108864 bytes, which gets its
  // own wording below.
  if (!(csvPath == "-" ? ReadWholeFd(STDIN_FILENO, csv, error, kMaxCsvBytes)
                       : ReadWholeFile(csvPath, csv, error, kMaxCsvBytes))) {
    err << "zvldata: " << shown << ": "
        << (error == EFBIG ? "larger than 64 MB, more than any NODES.csv: refused"
                           : std::strerror(error))
        << "\n";
    return kExitRefused;
  }
  std::vector<Node> nodes;
  std::vector<Problem> problems;
  NodeNotes notes;
  // Caps each printed list: 25 problems give 20 lines and "... and 5 more".
  constexpr size_t kShown = 20;
  auto print = [&](const std::vector<Problem>& list, const char* kind) {
    for (size_t i = 0; i < list.size() && i < kShown; ++i) {
      err << shown << ":" << list[i].at.line << ":" << list[i].at.column << ": " << kind
          << list[i].message << "\n";
    }
    if (list.size() > kShown) err << "... and " << list.size() - kShown << " more\n";
  };
  if (!ReadNodes(csv, nodes, problems, &notes)) {
    print(problems, "");
    err << "zvldata: nothing written to " << dir << "\n";
    return kExitRefused;
  }
  // A CSV with just a header parses without a problem, so it needs this test of its own; otherwise
  // it would replace the lists with empty ones.
  if (nodes.empty() && !options.allowEmpty) {
    err << shown << ": a header row and no BBS; build --allow-empty writes empty lists\n"
        << "zvldata: nothing written to " << dir << "\n";
    return kExitRefused;
  }
  // Reached only when the rows were accepted. One line stands for every trimmed value, placed at
  // the first of them.
  if (notes.trimmed > 0) {
    err << shown << ":" << notes.firstTrimmed.line << ":" << notes.firstTrimmed.column
        << ": warning: blanks around " << notes.trimmed
        << (notes.trimmed == 1 ? " value" : " values")
        << " dropped (this is the first); quote a value to keep its blanks\n";
  }
  print(notes.duplicateIds, "warning: ");
  const DataFiles files = MakeDataFiles(nodes);
  // Returning here keeps the web view from being made for data that was not written.
  if (const int status = WriteDirectory(files, dir, options.store, out, err); status != kExitOk) {
    return status;
  }
  out << "zvldata: " << nodes.size() << (nodes.size() == 1 ? " BBS" : " BBSes") << " written to "
      << dir << "\n";
  // Runs after the directory is written and reported, so a failure here changes the exit status
  // although the new data is already in place.
  if (const int status = WriteHtmlAfter(dir, files, options.html, options.htmlTitle, options.store,
                                        out, err, "was written");
      status != kExitOk) {
    return status;
  }
  return kExitOk;
}

}  // namespace zvldata
