/*
 * Builds the web view of a directory in memory and writes it to a second folder only if that
 * folder does not hold it yet. The checks run from cheap to costly, and the write itself goes
 * through WriteDirectory, so a view gets the same store rules and exit statuses as a data
 * directory.
 */
#include "zvldata/steps/write_html_view.h"

#include <sys/stat.h>

#include "zvldata/format/html_view.h"
#include "zvldata/steps/directory_holds.h"
#include "zvldata/steps/exit_status.h"
#include "zvldata/steps/write_directory.h"

namespace zvldata {
namespace {

// Device and inode identify a folder however its path is spelled, also through a symbolic link. A
// path that cannot be looked up counts as different, so an output folder that does not exist yet
// passes.
bool SameFolder(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

int WriteHtmlView(const std::string& dir, const std::string& out, std::string_view title,
                  const StoreRules& rules, std::ostream& messages, std::ostream& err) {
  // A view swapped in for DIR would take the door's files out of its folder.
  if (SameFolder(dir, out)) {
    err << "zvldata: " << out << " is the directory itself; the web view needs a folder of its "
        << "own\n";
    return kExitRefused;
  }
  const HtmlViewResult view = MakeHtmlView(dir, title);
  if (!view.ok) {
    err << "zvldata: " << view.error << "; nothing changed in " << out << "\n";
    return kExitRefused;
  }
  // Compares only the files of the new view; another file in `out` does not cause a write.
  if (DirectoryHolds(out, view.files)) {
    messages << "zvldata: the web view in " << out << " is current; nothing written\n";
    return kExitOk;
  }
  // WriteDirectory has already said what failed, so the status is passed on without another
  // message.
  if (const int status = WriteDirectory(view.files, out, rules, messages, err); status != kExitOk) {
    return status;
  }
  messages << "zvldata: web view of " << dir << " written to " << out << "\n";
  return kExitOk;
}

int WriteHtmlAfter(const std::string& dir, const std::string& out, const StoreRules& rules,
                   std::ostream& messages, std::ostream& err) {
  return out.empty() ? kExitOk : WriteHtmlView(dir, out, kDefaultHtmlTitle, rules, messages, err);
}

}  // namespace zvldata
