/*
 * Makes the folders a place lacks, outermost first, and takes them away again after a failure.
 * Entry i of `folders` stands for entry i of `place.missing`, which both directions rely on, so
 * the list must be empty when the making starts.
 */
#include "zvldata/store/make_folders.h"

#include <cerrno>
#include <cstring>

namespace zvldata {

bool MakeFolders(const Place& place, std::vector<MadeFolder>& folders, std::string& error) {
  for (size_t i = 0; i < place.missing.size(); ++i) {
    const Folder& above = i == 0 ? place.parent : folders.back().folder;
    const std::string& name = place.missing[i];
    MadeFolder next;
    next.shown = place.missingShown[i];
    next.made = above.MakeFolder(name, 0777);
    if (!next.made && errno != EEXIST) {
      error = next.shown + ": " + std::strerror(errno);
      return false;
    }
    const bool opened = next.folder.OpenIn(above, name);
    // Saved before push_back, which may change errno. A folder made but not opened is still
    // recorded, so that RemoveMadeFolders can take it away.
    const int reason = errno;
    if (next.made || opened) folders.push_back(std::move(next));
    if (!opened) {
      error = place.missingShown[i] + ": " + std::strerror(reason);
      return false;
    }
  }
  return true;
}

void RemoveMadeFolders(const Place& place, const std::vector<MadeFolder>& folders,
                       std::vector<std::string>& removed, std::vector<std::string>& stayed) {
  for (size_t i = folders.size(); i-- > 0;) {
    if (!folders[i].made) continue;
    const Folder& above = i == 0 ? place.parent : folders[i - 1].folder;
    if (above.RemoveFolder(place.missing[i])) {
      removed.push_back(folders[i].shown);
    } else {
      // Put in front: the loop runs deepest first, but `stayed` reads outermost first.
      stayed.insert(stayed.begin(), folders[i].shown);
    }
  }
}

}  // namespace zvldata
