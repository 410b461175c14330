#include "zvldata/steps/write_html_view.h"

#include <functional>
#include <optional>

#include "zvldata/base/folder.h"
#include "zvldata/format/html_assets.h"
#include "zvldata/format/html_view.h"
#include "zvldata/steps/directory_holds.h"
#include "zvldata/steps/exit_status.h"
#include "zvldata/steps/stamp.h"
#include "zvldata/steps/write_directory.h"

namespace zvldata {
namespace {

// Where DIR stands, found by one walk of its path (a DIR this run wrote).
std::optional<struct stat> FoundAt(const std::string& dir, const StoreRules& rules) {
  const Place place = FindPlace(dir, rules.allowSharedFolder);
  if (!place.exists) return std::nullopt;
  return place.st;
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

// The view `make` makes of `dir` (which stands as `dirSt` says) under the
// title given, or the one OUT keeps, into `out`.
int WriteView(const std::string& dir, const std::optional<struct stat>& dirSt,
              const std::function<HtmlViewResult(std::string_view)>& make, const std::string& out,
              const std::optional<std::string>& title, const StoreRules& rules,
              std::ostream& messages, std::ostream& err) {
  // OUT's folder, found once: what is read there and what is written.
  const Place place = FindPlace(out, rules.allowSharedFolder);
  // A view swapped in for DIR would take the door's files out of its folder.
  if (place.exists && dirSt && SameFile(*dirSt, place.st)) {
    err << "zvldata: " << out << " is the directory itself; the web view needs a folder of its "
        << "own\n";
    return kExitRefused;
  }
  const std::string shown = !title           ? KeptTitle(place)
                            : title->empty() ? std::string(kDefaultHtmlTitle)
                                             : *title;
  const HtmlViewResult view = make(shown);
  if (!view.ok) {
    err << "zvldata: " << view.error << "; nothing changed in " << out << "\n";
    return kExitRefused;
  }
  if (place.refusal.empty() && DirectoryHolds(place, view.files)) {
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

}  // namespace

int WriteHtmlView(const std::string& dir, const std::string& out,
                  const std::optional<std::string>& title, const StoreRules& rules,
                  std::ostream& messages, std::ostream& err) {
  Folder folder;
  std::string why;
  bool refused = false;
  if (!OpenDirectoryToRead(dir, rules.allowSharedFolder, folder, why, refused)) {
    err << "zvldata: " << why << "; nothing changed in " << out << "\n";
    return kExitRefused;
  }
  // The folder opened, never DIR's path again.
  struct stat opened {};
  const std::optional<struct stat> dirSt =
      folder.Stat(opened) ? std::optional<struct stat>(opened) : std::nullopt;
  // The list it was made of, as the stamp an import or update left names
  // it: one that no longer vouches for the data files names none.
  const std::optional<Stamp> stamp = Stamp::Read(folder);
  const std::string firstLine = stamp ? stamp->firstLine : std::string();
  return WriteView(
      dir, dirSt, [&](std::string_view shown) { return MakeHtmlView(folder, shown, firstLine); },
      out, title, rules, messages, err);
}

int WriteHtmlAfter(const std::string& dir, const DataFiles& files, const std::string& out,
                   const std::optional<std::string>& title, const StoreRules& rules,
                   std::ostream& messages, std::ostream& err, std::string_view dirIs) {
  if (out.empty()) return kExitOk;
  const std::string firstLine = Stamp::FirstLineIn(files);
  const int status = WriteView(
      dir, FoundAt(dir, rules),
      [&](std::string_view shown) { return MakeHtmlView(files, shown, firstLine); }, out, title,
      rules, messages, err);
  if (status != kExitOk) {
    err << "zvldata: " << dir << " " << dirIs << "; only its web view in " << out
        << " was not written\n";
  }
  return status;
}

}  // namespace zvldata
