/*
 * Runs an update as a fixed chain of steps, each handed the shared `run` and the earlier results
 * it needs. A step that finishes the run early sets `ends` to the exit status, returned at once,
 * so each later step may count on those before it having let the run go on.
 */
#include "zvldata/commands/update_command.h"

#include <ostream>

#include "zvldata/steps/update/choose_list.h"
#include "zvldata/steps/update/decide_directory.h"
#include "zvldata/steps/update/directory_look.h"
#include "zvldata/steps/update/finish_update.h"
#include "zvldata/steps/update/follow_chain.h"
#include "zvldata/steps/update/nodelist_folder.h"
#include "zvldata/steps/update/update_run.h"

namespace zvldata {

int RunUpdate(const UpdateOptions& options, std::ostream& out, std::ostream& err, long long now) {
  // A stream without a buffer discards what is written to it; with `quiet` it stands in for `out`
  // as `said`, while `err` stays as it is.
  std::ostream nowhere(nullptr);
  const UpdateRun run{.reading = options,
                      .nlDir = options.nlDir,
                      .dir = options.dir,
                      .html = options.html,
                      .htmlTitle = options.htmlTitle,
                      .listBase = options.listBase,
                      .diffBase = options.diffBase,
                      .store = options.store,
                      .quiet = options.quiet,
                      .now = now,
                      .maxAgeDays = options.maxAgeDays,
                      .out = out,
                      .said = options.quiet ? nowhere : out,
                      .err = err};
  const NodelistFolder nl = LookAtNodelistFolder(run);
  if (nl.ends) return *nl.ends;
  const DirectoryLook dir = LookAtDirectory(run, nl);
  if (dir.ends) return *dir.ends;
  // Must come before a list is chosen: a directory already current needs no import or write.
  if (dir.current) return SayCurrent(run, nl, dir);
  ChosenList chosen = ChooseList(run, nl);
  if (chosen.ends) return *chosen.ends;
  const FollowedChain followed = FollowTheChain(run, nl, chosen);
  if (followed.ends) return *followed.ends;
  ImportedList imported = ImportTheList(run, nl, followed);
  if (imported.ends) return *imported.ends;
  const DirectoryDecision decision = DecideDirectory(run, nl, dir, chosen, followed, imported);
  if (decision.ends) return *decision.ends;
  // An empty `ends` means the run goes on, so the report is made only after the write step has let
  // it pass.
  if (const RunEnds ends = WriteUpdate(run, nl, dir, followed, decision)) return *ends;
  return ReportUpdate(run, dir, chosen, followed, imported, decision);
}

}  // namespace zvldata
