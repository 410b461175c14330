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
std::string SharedFolderRefusal(const std::string& path, int fd, FolderUse use, bool accepted);

}  // namespace zvldata
