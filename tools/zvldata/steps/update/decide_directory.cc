#include "zvldata/steps/update/decide_directory.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "zvldata/steps/directory_holds.h"
#include "zvldata/steps/exit_status.h"

namespace zvldata {
namespace {

// The files of `now` that are as `before` listed them (or the list this
// run kept): what the stamp may vouch for. A file that came meanwhile was
// not looked at, so it is left out and the next run reads the folder.
std::vector<FolderFile> SeenFiles(const std::vector<FolderFile>& before,
                                  const std::vector<FolderFile>& now, const std::string& kept) {
  std::vector<FolderFile> seen;
  for (const FolderFile& f : now) {
    const bool known = std::any_of(before.begin(), before.end(), [&](const FolderFile& b) {
      return b.file.name == f.file.name && b.inode == f.inode && b.device == f.device &&
             b.size == f.size && b.modified == f.modified && b.changed == f.changed;
    });
    if (known || f.file.name == kept) seen.push_back(f);
  }
  return seen;
}

// The stamp's line for the file of that name now in the folder.
std::string KeptLineOf(const std::vector<FolderFile>& files, const std::string& name) {
  for (const FolderFile& f : files) {
    if (f.file.name == name) return Stamp::KeptLine(f);
  }
  return {};
}

}  // namespace

ImportedList ImportTheList(const UpdateRun& run, const NodelistFolder& nl,
                           const FollowedChain& followed) {
  ImportedList imported;
  imported.path = nl.folder.PathOf(followed.name);
  const std::string nothing = NothingWritten(run, followed.kept);
  ListImportOptions reading = run.reading;
  reading.showWarnings = false;  // summed up in the report, once the directory changes
  reading.knownCrc = followed.crc;
  std::vector<Node> nodes;
  if (!ReadListForImport(imported.path, SplitListLines(followed.list), reading, nothing,
                         imported.result, run.err) ||
      !NodesOfImport(imported.result, nothing, nodes, run.err)) {
    imported.ends = kExitRefused;
    return imported;
  }
  imported.files = MakeDataFiles(nodes);
  return imported;
}

DirectoryDecision DecideDirectory(const UpdateRun& run, const NodelistFolder& nl,
                                  const DirectoryLook& dir, const ChosenList& chosen,
                                  const FollowedChain& followed, ImportedList& imported) {
  DirectoryDecision decision;
  decision.files = std::move(imported.files);
  decision.sameRecords = DirectoryHolds(dir.place, decision.files);
  Stamp& stamp = decision.stamp;
  stamp.list = followed.name;
  stamp.DateFrom(followed.list, followed.newestTime);
  std::vector<FolderFile> now;
  std::string error;
  if (!ScanListFiles(nl.folder, run.listBase, run.diffBase, now, error)) {
    decision.ends = Refuse(run, error, followed.kept);
    return decision;
  }
  const std::string previousKept = dir.stamp ? dir.stamp->kept : std::string();
  if (!followed.kept.empty()) {
    stamp.kept = KeptLineOf(now, followed.name);
  } else if (!previousKept.empty() && previousKept == KeptLineOf(now, followed.name)) {
    stamp.kept = previousKept;  // still the newest list, made by an earlier run
  }
  if (!previousKept.empty() && previousKept != stamp.kept) {
    decision.oldKept = previousKept;
    const std::string oldName = previousKept.substr(0, previousKept.find(' '));
    now.erase(std::remove_if(now.begin(), now.end(),
                             [&](const FolderFile& f) { return f.file.name == oldName; }),
              now.end());
  }
  std::vector<FolderFile> seen = SeenFiles(nl.files, now, followed.name);
  DropLastYears(seen);
  SortNewestFirst(seen);
  // A file that needs the sysop is named by every run until it is dealt
  // with: the stamp never says such a folder is current.
  stamp.inputs =
      Stamp::InputsOf(run.reading, seen, !chosen.unusable.empty() || followed.passedOver);
  stamp.AddTo(decision.files);
  // Other records are other files, whatever the stamp: DIR is read again
  // only when it may hold them all.
  decision.write = !decision.sameRecords || !DirectoryHolds(dir.place, decision.files);
  return decision;
}

}  // namespace zvldata
