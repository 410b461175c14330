#include "zvldata/steps/write_html_view.h"

#include <sys/stat.h>

#include "zvldata/base/folder.h"
#include "zvldata/format/html_view.h"
#include "zvldata/steps/directory_holds.h"
#include "zvldata/steps/exit_status.h"
#include "zvldata/steps/write_directory.h"

namespace zvldata {
namespace {

// Whether the folder at `out` is the folder `dir` names.
bool SameFolder(const std::string& dir, const Place& out) {
  struct stat st {};
  return out.exists && Folder(dir).Stat(st) && SameFile(st, out.st);
}

}  // namespace

int WriteHtmlView(const std::string& dir, const std::string& out, std::string_view title,
                  const StoreRules& rules, std::ostream& messages, std::ostream& err) {
  // OUT's folder, found once: what is read there and what is written.
  const Place place = FindPlace(out, rules.allowSharedFolder);
  // A view swapped in for DIR would take the door's files out of its folder.
  if (SameFolder(dir, place)) {
    err << "zvldata: " << out << " is the directory itself; the web view needs a folder of its "
        << "own\n";
    return kExitRefused;
  }
  const HtmlViewResult view = MakeHtmlView(dir, title);
  if (!view.ok) {
    err << "zvldata: " << view.error << "; nothing changed in " << out << "\n";
    return kExitRefused;
  }
  if (DirectoryHolds(place, view.files)) {
    messages << "zvldata: the web view in " << out << " is current; nothing written\n";
    return kExitOk;
  }
  if (const int status = WriteDirectory(view.files, place, rules, messages, err);
      status != kExitOk) {
    return status;
  }
  messages << "zvldata: web view of " << dir << " written to " << out << "\n";
  return kExitOk;
}

int WriteHtmlAfter(const std::string& dir, const std::string& out, const StoreRules& rules,
                   std::ostream& messages, std::ostream& err, std::string_view dirIs) {
  if (out.empty()) return kExitOk;
  const int status = WriteHtmlView(dir, out, kDefaultHtmlTitle, rules, messages, err);
  if (status != kExitOk) {
    err << "zvldata: " << dir << " " << dirIs << "; only its web view in " << out
        << " was not written\n";
  }
  return status;
}

}  // namespace zvldata
