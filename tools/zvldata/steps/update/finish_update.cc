#include "zvldata/steps/update/finish_update.h"

#include <sys/stat.h>

#include "zvldata/steps/exit_status.h"
#include "zvldata/steps/import_list.h"
#include "zvldata/steps/stamp.h"
#include "zvldata/steps/update/list_age.h"
#include "zvldata/steps/write_directory.h"
#include "zvldata/steps/write_html_view.h"

namespace zvldata {
namespace {

// Removes the list an earlier update made once it is out of date, when
// the folder still holds that very file; never a file the network sent.
void RemoveOldKeptList(const Folder& folder, const std::string& keptLine, std::ostream& said) {
  const std::string name = keptLine.substr(0, keptLine.find(' '));
  struct stat st {};
  if (name.empty() || !folder.StatAt(name, st) || !S_ISREG(st.st_mode)) return;
  if (Stamp::KeptLine(FolderFileOf({name}, st)) != keptLine) return;
  if (folder.Unlink(name)) {
    said << "zvldata: " << folder.PathOf(name)
         << " removed: an earlier update made it, and a newer list has taken its place\n";
  }
}

// A list's warnings as a weekly mail can carry them: a few one per line,
// many as one line with their count and the first of them.
void ShowWarnings(const std::string& path, const Counted<LineNote>& warnings, std::ostream& err) {
  constexpr size_t kOnePerLine = 3;
  if (warnings.size() <= kOnePerLine) {
    for (const LineNote& w : warnings.kept()) {
      err << path << ":" << w.line << ": warning: " << w.message << "\n";
    }
    return;
  }
  err << path << ": warning: " << warnings.size() << " entries to look at, the first:";
  for (size_t i = 0; i < kOnePerLine; ++i) {
    err << (i == 0 ? " " : "; ") << "line " << warnings[i].line << ": " << warnings[i].message;
  }
  err << (warnings.size() <= kImportWarningsShown
              ? "; zvldata import of the list names every one\n"
              : "; zvldata import of the list names the first " +
                    std::to_string(kImportWarningsShown) + "\n");
}

}  // namespace

RunEnds WriteUpdate(const UpdateRun& run, const NodelistFolder& nl, const DirectoryLook& dir,
                    const FollowedChain& followed, const DirectoryDecision& decision) {
  const int status = decision.write
                         ? WriteDirectory(decision.files, dir.place, run.store, run.said, run.err)
                         : ClearBesideDirectory(run, dir.place, followed.kept);
  if (status != kExitOk) return status;
  // Said once, on the run that made it, quiet or not: a mistyped DIR in a
  // cron line is otherwise a new folder that nobody reads, for ever.
  if (decision.write && !dir.place.exists && run.quiet) {
    run.err << "zvldata: warning: created " << run.dir
            << ": there was no directory there; the door reads it only where its --data names "
               "it (a first run, or a mistyped path?)\n";
  }
  if (!decision.oldKept.empty()) RemoveOldKeptList(nl.folder, decision.oldKept, run.said);
  return std::nullopt;
}

int ReportUpdate(const UpdateRun& run, const DirectoryLook& dir, const ChosenList& chosen,
                 const FollowedChain& followed, const ImportedList& imported,
                 const DirectoryDecision& decision) {
  if (!decision.sameRecords && !run.quiet) {
    ShowWarnings(imported.path, imported.result.warnings, run.err);
  }
  if (decision.sameRecords && decision.write) {
    const bool sameList = dir.stamp && followed.name == dir.stamp->list;
    run.said << "zvldata: " << run.dir << " is current: " << imported.path
             << (sameList ? "" : " is new and") << " changes no record; only the stamp in "
             << run.dir << " is new\n";
  } else if (decision.sameRecords) {
    run.said << "zvldata: " << run.dir << " is current with " << imported.path
             << "; nothing written\n";
  } else {
    run.said << ImportSummary(imported.result, run.dir);
  }
  WarnOfOldList(run, imported.path, decision.stamp.date);
  if (const int status =
          WriteHtmlAfter(run.dir, decision.files, run.html, run.htmlTitle, run.store, run.said,
                         run.err, decision.write ? "was updated" : "is current");
      status != kExitOk) {
    return status;
  }
  if (!chosen.unusable.empty()) {
    run.err << "zvldata: " << run.dir << " holds " << imported.path << "; "
            << chosen.unusable.size()
            << (chosen.unusable.size() == 1 ? " newer file needs" : " newer files need")
            << " you (see above)\n";
    return kExitRefused;
  }
  return run.quiet ? kExitOk : CheckedOutput(kExitOk, run.out, run.err);
}

}  // namespace zvldata
