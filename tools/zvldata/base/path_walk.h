#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "zvldata/base/folder.h"

namespace zvldata {

// One step of a walk: `name` is about to be looked up in the folder whose
// status is `folder` and whose path (links resolved) is `folderPath`;
// `entry` is what stands there, a link as a link, or null when nothing
// does (or it cannot be looked at). `last`: the name is where the path
// ends, not a folder on the way nor a link the walk follows on.
struct WalkStep {
  const struct stat& folder;
  const std::string& folderPath;
  const std::string& name;
  const struct stat* entry;
  bool last;
};

// A refusal of the step in words, or empty when the walk may take it.
using WalkCheck = std::function<std::string(const WalkStep&)>;

// Whether the walk follows a link that stands at the path's last name
// (kFollowed: the folder it leads to is meant) or stops at the link
// itself (kStopped: the name is what is replaced).
enum class LastLink { kFollowed, kStopped };

// Where a path leads, as the kernel would resolve it.
struct WalkedPath {
  // The folder holding the path's last name, reached one name at a time
  // through descriptors opened O_PATH|O_NOFOLLOW (a link followed by its
  // text, never by the kernel); shown by its path with every link and "."
  // or ".." resolved. When the walk stopped early, the last folder it
  // reached. Open for looking names up in only: Folder::Reopen it to list,
  // lock, sync or change it.
  Folder folder;
  // The names below `folder` not walked, in order: the path's last name
  // alone when the walk got there (`error` 0); else the name it stopped at
  // (not there, not a folder, or it would not open) and those after it.
  // Empty when the path leads to `folder` itself ("/", or ending in "..").
  std::vector<std::string> left;
  int error = 0;            // why it stopped at left[0]: ENOENT, ENOTDIR, EACCES, ELOOP...
  bool openFailed = false;  // left[0] is a folder that would not open
  struct stat last {};      // what left[0] is, a link as a link, when it is there
  // When it stopped inside a link's target: the outermost such link, as a
  // path, its text, and whether it is the path's own last name.
  std::string linkPath, linkText;
  bool linkIsLast = false;
  std::string refusal;  // the first refusal `check` gave; the walk goes on past it
};

// Walks `path` from "/" or the current folder, calling `check` (when
// given) before each name is looked up, with at most 40 links followed as
// the kernel's own limit. The way a run of root's is checked and the way
// it then works are one walk: the folder checked is the one handed on.
WalkedPath WalkPath(const std::string& path, const WalkCheck& check = nullptr,
                    LastLink lastLink = LastLink::kFollowed);

}  // namespace zvldata
