#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "zvldata/base/folder.h"

namespace zvldata {

// Where a directory, or a file, is or is to be: the real folder that holds
// it, reached by one walk of the path the sysop gave (checked on the way
// for a run of root's), and its name there. Every later step works from
// `parent`; the path is not resolved again.
struct Place {
  std::string given;  // as the sysop wrote it, for every message
  // The folder that holds it, or the nearest one there when folders above
  // it are missing. Open for looking names up in only (Folder::Reopen).
  Folder parent;
  std::string name;  // its name in the folder that holds it
  // The folders to make first, in order, the first in `parent`: their
  // names, and each as the path the sysop knows.
  std::vector<std::string> missing, missingShown;
  bool exists = false;
  struct stat st {};    // what stands at `name` when it exists
  std::string refusal;  // root's refusal of a folder on the way, not yet said
  std::string error;    // why there is no such place, naming `given`
  int cause = 0;        // errno's value behind `error`
};

// What is at the place: a folder (a link at its name is followed: the
// folder it leads to is replaced), or a file (the link is what is
// replaced).
enum class PlaceOf { kFolder, kFile };

// The place of `given`, as one walk finds it. A run of root's records the
// first folder on the way that another user may write (unless the sysop
// `accepted` it; `offered` as for SharedWayCheck), then a folder holding
// the place that others may add names to (a sticky one, as /tmp), then
// the folder at the place itself (DIR, OUT) when another user owns it or
// may write it: its files could be swapped under root's run for links,
// FIFOs or files of root's, and a new generation given to its owner. The
// walk goes on past a refusal; nothing may be read or written there.
Place FindPlace(const std::string& given, bool accepted, PlaceOf of = PlaceOf::kFolder,
                bool offered = true);

// The folder at `place`, opened to read from, never through a link; false
// when there is none.
bool OpenPlacedFolder(const Place& place, Folder& folder);

// The directory the sysop named `given`, opened to read from (check, dump,
// html): found as FindPlace finds it, and so refused to root where another
// user may change it or a folder on the way to it, unless `accepted`.
// Shown in messages as `given`. False with `why`, a message naming
// `given`: root's refusal (`refused` set), or why no folder is there.
bool OpenDirectoryToRead(const std::string& given, bool accepted, Folder& folder, std::string& why,
                         bool& refused);

// Whether `a` and `b` are one folder or file, by device and inode.
bool SameFile(const struct stat& a, const struct stat& b);

}  // namespace zvldata
