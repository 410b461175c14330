/*
 * Decides whether a run of root's may work in a folder, and words the refusal when another user
 * could change what is found there. One rule on owner and mode serves both for a folder itself
 * and, through a callback, for the steps of a path walk. An empty string means no objection, which
 * is also the answer once the sysop has accepted sharing.
 */
#include "zvldata/store/shared_folder.h"

#include <grp.h>
#include <unistd.h>

#include <cerrno>

#include "zvldata/base/path.h"
#include "zvldata/base/user_name.h"

namespace zvldata {
namespace {

std::string GroupName(gid_t gid) {
  const group* g = ::getgrgid(gid);
  return g != nullptr ? std::string(g->gr_name) : "gid " + std::to_string(gid);
}

std::string Refusal(const std::string& path, const std::string& why, bool offered = true) {
  return path + " " + why +
         ", and this run is root's: run zvldata as that folder's owner (from that user's "
         "crontab, or the service's User=)" +
         (offered ? ", or pass --allow-shared-folder to accept it" : "");
}

}  // namespace

std::string WhyShared(const struct stat& st, uid_t runner, FolderUse use) {
  if (runner != 0) return "";
  // The owner may write it, or give themselves the right to.
  if (st.st_uid != 0) return "belongs to user " + UserName(st.st_uid);
  // Stands after the owner test and before the write tests: root's /tmp with mode 1777 passes here
  // for kPassed, but for kBeside goes on and is refused as writable by every user.
  if (use == FolderUse::kPassed && (st.st_mode & S_ISVTX) != 0) return "";
  // A sticky folder (/tmp) still lets anyone add the names a run looks for.
  if ((st.st_mode & S_IWOTH) != 0) return "is writable by every user";
  if ((st.st_mode & S_IWGRP) != 0 && st.st_gid != 0) {
    return "is writable by the group " + GroupName(st.st_gid);
  }
  return "";
}

WalkCheck SharedWayCheck(bool accepted, bool offered, bool beside) {
  if (accepted || ::geteuid() != 0) return nullptr;
  return [offered, beside](const WalkStep& step) -> std::string {
    const FolderUse use = beside && step.last ? FolderUse::kBeside : FolderUse::kPassed;
    if (const std::string why = WhyShared(step.folder, 0, use); !why.empty()) {
      return Refusal(step.folderPath, why, offered);
    }
    if (step.entry == nullptr || step.name == "..") return "";
    // True here only for a sticky folder passed through, since WhyShared has already refused the
    // others. In /tmp an entry of uid 1000 is refused, while one of root's lets the walk go on.
    const bool othersWrite = (step.folder.st_mode & S_IWOTH) != 0 ||
                             ((step.folder.st_mode & S_IWGRP) != 0 && step.folder.st_gid != 0);
    if (othersWrite && step.entry->st_uid != 0) {
      // Sticky: its owner may still rename it, or put a link in its place.
      return Refusal(Join(step.folderPath, step.name),
                     "belongs to user " + UserName(step.entry->st_uid), offered);
    }
    return "";
  };
}

std::string SharedPathRefusal(const std::string& path, bool accepted, bool offered) {
  const WalkCheck check = SharedWayCheck(accepted, offered);
  return check ? WalkPath(path, check).refusal : std::string();
}

std::string SharedFolderRefusal(const std::string& path, const Folder& folder, FolderUse use,
                                bool accepted) {
  struct stat st {};
  // One that cannot be looked at fails later, with its own message.
  if (!folder.Stat(st)) return "";
  return SharedFolderRefusal(path, st, use, accepted);
}

std::string SharedFolderRefusal(const std::string& path, const struct stat& st, FolderUse use,
                                bool accepted, bool offered) {
  if (accepted || ::geteuid() != 0) return "";
  const std::string why = WhyShared(st, 0, use);
  return why.empty() ? "" : Refusal(path, why, offered);
}

bool OpenCheckedFolder(const std::string& path, FolderUse use, bool accepted, Folder& folder,
                       std::string& refusal) {
  // Without `beside`, the folder holding the last name counts as passed through, so a sticky one
  // will do; the folder opened is judged by `use` below.
  WalkedPath walked = WalkPath(path, SharedWayCheck(accepted));
  bool opened = false;
  if (walked.left.empty()) {
    opened = folder.Reopen(walked.folder, path);
  } else if (walked.error != 0) {
    errno = walked.error;
  } else if (!S_ISDIR(walked.last.st_mode)) {
    errno = ENOTDIR;
  } else {
    opened = folder.OpenIn(walked.folder, walked.left[0], path);
  }
  if (!opened) return false;
  // A refusal does not make the call fail: the folder is open and the result is true, so the
  // caller must look at `refusal` before reading. One from the way there goes before the folder's
  // own.
  refusal =
      !walked.refusal.empty() ? walked.refusal : SharedFolderRefusal(path, folder, use, accepted);
  return true;
}

}  // namespace zvldata
