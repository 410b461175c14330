#include "zvldata/steps/write_html_view.h"

#include <sys/stat.h>

#include "zvldata/base/folder.h"
#include "zvldata/format/html_assets.h"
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

// The title OUT's view keeps from the run that made it; the default when
// there is none, or it is no title.
std::string KeptTitle(const Place& place) {
  Folder folder;
  std::string kept;
  int error = 0;
  if (!OpenPlacedFolder(place, folder) ||
      !folder.Read(std::string(kHtmlTitleFile), kept, error, kMaxHtmlTitleBytes + 1) ||
      !kept.ends_with('\n')) {
    return std::string(kDefaultHtmlTitle);
  }
  kept.pop_back();
  return kept.empty() || !IsHtmlTitle(kept) ? std::string(kDefaultHtmlTitle) : kept;
}

}  // namespace

int WriteHtmlView(const std::string& dir, const std::string& out,
                  const std::optional<std::string>& title, const StoreRules& rules,
                  std::ostream& messages, std::ostream& err) {
  // OUT's folder, found once: what is read there and what is written.
  const Place place = FindPlace(out, rules.allowSharedFolder);
  // A view swapped in for DIR would take the door's files out of its folder.
  if (SameFolder(dir, place)) {
    err << "zvldata: " << out << " is the directory itself; the web view needs a folder of its "
        << "own\n";
    return kExitRefused;
  }
  const std::string shown = !title           ? KeptTitle(place)
                            : title->empty() ? std::string(kDefaultHtmlTitle)
                                             : *title;
  const HtmlViewResult view = MakeHtmlView(dir, shown);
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

int WriteHtmlAfter(const std::string& dir, const std::string& out,
                   const std::optional<std::string>& title, const StoreRules& rules,
                   std::ostream& messages, std::ostream& err) {
  return out.empty() ? kExitOk : WriteHtmlView(dir, out, title, rules, messages, err);
}

}  // namespace zvldata
