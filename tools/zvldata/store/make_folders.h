#pragma once

#include <string>
#include <vector>

#include "zvldata/base/folder.h"
#include "zvldata/store/place.h"

namespace zvldata {

// One of a place's missing folders, as this run found or made it.
struct MadeFolder {
  Folder folder;      // opened without following a link
  std::string shown;  // as the sysop knows it
  bool made = false;  // made by this run (not found there meanwhile)
};

// Makes `place`'s missing folders one at a time from `place.parent`, each
// opened without following a link before the next is made in it, so one
// swapped for a link meanwhile is refused, never followed. 0777 and the
// umask, as mkdir -p makes them. On failure `error` names the folder at
// fault as the sysop knows it, and `folders` holds what was made so far.
bool MakeFolders(const Place& place, std::vector<MadeFolder>& folders, std::string& error);

// The folders this run made go again, deepest first, each by its name in
// the folder above it; one that will not go (something was put in it) is
// named in `stayed`, the others in `removed`.
void RemoveMadeFolders(const Place& place, const std::vector<MadeFolder>& folders,
                       std::vector<std::string>& removed, std::vector<std::string>& stayed);

}  // namespace zvldata
