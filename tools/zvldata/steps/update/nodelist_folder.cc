#include "zvldata/steps/update/nodelist_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "kit/outside_text.h"
#include "zvldata/base/counted.h"
#include "zvldata/base/nanoseconds.h"
#include "zvldata/base/user_name.h"
#include "zvldata/nodelist/other_names.h"
#include "zvldata/steps/exit_status.h"
#include "zvldata/store/replace_lock.h"
#include "zvldata/store/shared_folder.h"
#include "zvldata/store/write_file.h"

namespace zvldata {

namespace {

// Whether, for a run of root's, the folder is held by a process of another
// user's, and which.
bool HeldByAnotherUser(const Folder& folder, pid_t& holder, uid_t& owner) {
  if (::geteuid() != 0) return false;
  holder = FlockHolder(folder.fd());
  struct stat st {};
  if (holder <= 0 || ::stat(("/proc/" + std::to_string(holder)).c_str(), &st) != 0) return false;
  owner = st.st_uid;
  return owner != 0;
}

}  // namespace

std::string NoListIn(const UpdateRun& run, const Folder& folder) {
  std::string why = run.nlDir + " holds no nodelist (looked for " + run.listBase +
                    ".nnn and packed " + run.listBase + ".Xnn, in any letter case)";
  // An othernet's files under its own name: say which, and the option
  // that takes them (a list's base takes the diffs that share it).
  const std::vector<OtherName> others = ListsUnderOtherNames(folder, run.listBase, run.diffBase);
  for (size_t i = 0; i < others.size(); ++i) {
    const OtherName& o = others[i];
    why += i == 0 ? (others.size() == 1 ? "; under another name it holds "
                                        : "; under other names it holds ")
                  : "; ";
    why += zvl::OutsideText(o.file) +
           (o.isDiff ? ", a nodediff: --diff-name " : ", a nodelist: --list-name ") +
           zvl::OutsideText(o.base) + " takes it";
  }
  return why;
}

NodelistFolder LookAtNodelistFolder(const UpdateRun& run) {
  NodelistFolder nl;
  std::string refused, error;
  // Root reads NLDIR by name: not where another user may write.
  if (!OpenCheckedFolder(run.nlDir, FolderUse::kRead, run.store.allowSharedFolder, nl.folder,
                         refused)) {
    nl.ends = Refuse(run, run.nlDir + ": " + std::strerror(errno));
    return nl;
  }
  if (!refused.empty()) {
    nl.ends = Refuse(run, refused);
    return nl;
  }
  // One update of a folder at a time, from its listing to its stamp: runs
  // started together write DIR once, and those that waited find it current.
  // Any user who may read NLDIR may hold it: root's run waits only for a
  // process of root's.
  pid_t holder = 0;
  uid_t owner = 0;
  if (!nl.folder.Hold(0, [] {}) && HeldByAnotherUser(nl.folder, holder, owner)) {
    run.err << "zvldata: warning: " << run.nlDir << " is held by process " << holder << " of user "
            << UserName(owner)
            << ", not by an update of root's: this update goes on without waiting for it\n";
  } else if (!nl.folder.Hold(run.store.waitSeconds, [&] {
               run.said << "zvldata: waiting for another update of " << run.nlDir << "\n"
                        << std::flush;
             })) {
    Refuse(run, "another update of " + run.nlDir + " still runs after " +
                    std::to_string(run.store.waitSeconds) + " seconds; try again later");
    nl.ends = kExitBusy;
    return nl;
  }
  if (!ScanListFiles(nl.folder, run.listBase, run.diffBase, nl.files, error)) {
    nl.ends = Refuse(run, error);
    return nl;
  }
  // What a killed run left: never read (the names are hidden), removed.
  RemoveLeftovers(nl.folder, [&](std::string_view target) {
    const auto f = ParseListFileName(target, run.listBase, run.listBase);
    return f && !f->packed;
  });
  DropLastYears(nl.files);
  SortNewestFirst(nl.files);
  // Needs the sysop, so said every run: a wrong time outranks nothing,
  // but the file may be the week's own.
  const long long clock = NowNanoseconds();
  Counted<std::string> ahead;
  for (const FolderFile& f : nl.files) {
    if (!IsDatedAhead(f, clock)) continue;
    ahead.Add(nl.folder.PathOf(f.file.name) + " is dated " +
              std::to_string((f.modified - clock) / kDayNanoseconds) +
              " days ahead of the clock: read after the files dated before now; if it is the "
              "newest, give it the right time (touch it)");
  }
  SayLines(run.err, ahead, kNotesSaid, "zvldata: warning: ");
  if (nl.files.empty()) nl.ends = Refuse(run, NoListIn(run, nl.folder));
  return nl;
}

}  // namespace zvldata
