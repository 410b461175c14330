/*
 * Tells whether DIR still matches NLDIR, and ends the run early when it does. LookAtDirectory
 * finds DIR's place and reads its stamp; the other functions work from that look, so DIR's path is
 * not resolved again. SayCurrent reads the stamp without testing it, so it may be called only with
 * a look whose `current` is true.
 */
#include "zvldata/steps/update/directory_look.h"

#include "zvldata/base/folder.h"
#include "zvldata/steps/exit_status.h"
#include "zvldata/steps/update/list_age.h"
#include "zvldata/steps/write_html_view.h"
#include "zvldata/store/generation.h"

namespace zvldata {

DirectoryLook LookAtDirectory(const UpdateRun& run, const NodelistFolder& nl) {
  DirectoryLook dir;
  dir.place = FindPlace(run.dir, run.store.allowSharedFolder);
  if (!dir.place.refusal.empty()) {
    dir.ends = Refuse(run, dir.place.refusal);
    return dir;
  }
  // A DIR that cannot be opened leaves the stamp empty, which makes `current` false below; the run
  // then goes on to the later steps.
  if (Folder held; OpenPlacedFolder(dir.place, held)) dir.stamp = Stamp::Read(held, &dir.files);
  dir.current = dir.stamp && dir.stamp->inputs == Stamp::InputsOf(run.reading, nl.files);
  return dir;
}

int ClearBesideDirectory(const UpdateRun& run, const Place& dir, const std::string& kept) {
  // The names of what this run would write, the stamp's among them.
  DataFiles ours = MakeDataFiles({});
  Stamp{}.AddTo(ours);
  GenerationReport cleared;
  ClearStoppedRuns(dir, ours, run.store, cleared,
                   [&](const std::string& line) { run.said << line << std::endl; });
  // Refuse's own status is dropped here, because a busy lock must end the run with kExitBusy.
  if (!cleared.error.empty()) {
    Refuse(run, cleared.error, kept);
    return cleared.busy ? kExitBusy : kExitRefused;
  }
  for (const std::string& warning : cleared.warnings) {
    run.err << "zvldata: warning: " << warning << "\n";
  }
  return kExitOk;
}

std::optional<ListDate> DateOfHeldList(const Stamp& stamp, const NodelistFolder& nl) {
  if (stamp.date) return stamp.date;
  // A stamp of an older zvldata's: the list's file as NLDIR lists it.
  for (const FolderFile& f : nl.files) {
    // The modification time from the listing is enough; the list itself is not opened.
    if (f.file.name == stamp.list) return DateOfList({}, f.modified);
  }
  return std::nullopt;
}

int SayCurrent(const UpdateRun& run, const NodelistFolder& nl, const DirectoryLook& dir) {
  // Clearing comes first, so a busy lock or a refusal ends the run before DIR is called current.
  if (const int status = ClearBesideDirectory(run, dir.place); status != kExitOk) return status;
  const std::string path = nl.folder.PathOf(dir.stamp->list);
  run.said << "zvldata: " << run.dir << " is current with " << path << "; no new file in "
           << run.nlDir << " since; nothing written\n";
  WarnOfOldList(run, path, DateOfHeldList(*dir.stamp, nl));
  // The files as they stand, the stamp that names their list among them.
  DataFiles held = dir.files;
  dir.stamp->AddTo(held);
  if (const int status = WriteHtmlAfter(run.dir, held, run.html, run.htmlTitle, run.store, run.said,
                                        run.err, "is current");
      status != kExitOk) {
    return status;
  }
  return run.quiet ? kExitOk : CheckedOutput(kExitOk, run.out, run.err);
}

}  // namespace zvldata
