#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "zvldata/base/folder.h"
#include "zvldata/base/path_walk.h"

namespace zvldata {

// How a folder is used: passed through on the way to another (kPassed),
// holding DIR, OUT or a file written, where names are made and looked for
// beside it (kBeside), or read by name (kRead, NLDIR).
enum class FolderUse { kPassed, kBeside, kRead };

// Why a run by `runner` should not work in the folder `st` describes:
// root's run in a folder another user or a group (other than root's) may
// write can be led by that user into root's files. Empty when it is safe;
// always for a run that is not root's, which can harm no one else's files.
// A sticky folder of root's (/tmp) is safe to pass through: no one else
// may rename or remove root's entries there. It is no place to work in:
// anyone may make the names a run makes or looks for beside DIR first (its
// lock, its new generation, DIR itself on a first run).
std::string WhyShared(const struct stat& st, uid_t runner, FolderUse use);

// The check of each step of a walk (WalkPath) to a folder or file that a
// run of root's will work in, or null for a run that needs none (not
// root's, or the sysop `accepted` a shared folder: --allow-shared-folder).
// It refuses the first folder on the way in which another user could swap
// the next name for a link or a folder of their own, leading root's run
// into a folder of root's that only looks safe: a folder such a user may
// write, or in a sticky folder (/tmp) an entry of theirs. The refusal is
// one line naming the folder and the remedy; without `offered`, only the
// remedy of running as the folder's owner (for a command that takes no
// --allow-shared-folder). With `beside`, the folder where the path ends is
// one to work in (FolderUse::kBeside), and so a sticky one is refused too.
WalkCheck SharedWayCheck(bool accepted, bool offered = true, bool beside = false);

// The same refusal for the way to `path` (links followed as the kernel
// follows them), for a file that is then read by its path; empty when
// none.
std::string SharedPathRefusal(const std::string& path, bool accepted, bool offered = true);

// The line that refuses this run the folder `folder` itself (`path` as the
// sysop named it), used as `use` says; empty when the run may work there.
std::string SharedFolderRefusal(const std::string& path, const Folder& folder, FolderUse use,
                                bool accepted);
// The same for the folder whose status is `st`.
std::string SharedFolderRefusal(const std::string& path, const struct stat& st, FolderUse use,
                                bool accepted, bool offered = true);

// The folder at `path` for a run to read from (NLDIR), opened through one
// walk of its path, links followed; false with errno set when it cannot
// be. `refusal` gets root's refusal of it, used as `use` says, or of a
// folder on the way (SharedWayCheck, SharedFolderRefusal).
bool OpenCheckedFolder(const std::string& path, FolderUse use, bool accepted, Folder& folder,
                       std::string& refusal);

}  // namespace zvldata
