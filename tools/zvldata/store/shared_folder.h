#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace zvldata {

// How a folder is used: only beside DIR, through descriptors, touching
// only what this run's user owns (kBeside), or read by name (kRead, NLDIR).
enum class FolderUse { kBeside, kRead };

// Why a run by `runner` should not work in the folder `st` describes:
// root's run in a folder another user or a group (other than root's) may
// write can be led by that user into root's files. Empty when it is safe;
// always for a run that is not root's, which can harm no one else's files.
// A sticky folder of root's (/tmp) is safe beside DIR: no one else may
// rename or remove root's entries there, and what they add is never used.
std::string WhyShared(const struct stat& st, uid_t runner, FolderUse use);

// The one line that refuses this run the folder `path` (open as `fd`, or
// opened here when `fd` is -1), naming the remedy; empty when the run may
// work there, or when the sysop `accepted` a shared folder
// (--allow-shared-folder).
// The way there is checked first, as by SharedPathRefusal: the way to
// `named` (the folder as the sysop named it, when `path` is that resolved),
// else to `path`. A folder above that another user may write lets them put
// their own folder, or a link, in the place of the one below between runs.
std::string SharedFolderRefusal(const std::string& path, int fd, FolderUse use, bool accepted,
                                const std::string& named = "");

// The same line for the first folder on the way to `path` (each folder a
// name of it is looked up in, links followed as the kernel follows them)
// in which another user could swap that name for a link or a folder of
// their own, leading root's run into a folder of root's that only looks
// safe: a folder such a user may write, or in a sticky folder (/tmp) an
// entry of theirs. A name not there yet ends the walk: it is made in a
// folder just checked.
// Without `offered`, the line names only the remedy of running as the
// folder's owner (for a command that takes no --allow-shared-folder).
std::string SharedPathRefusal(const std::string& path, bool accepted, bool offered = true);

}  // namespace zvldata
