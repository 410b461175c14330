#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "zvldata/base/folder.h"

namespace zvldata {

// A file of the mailer's folder that is a list or a nodediff under a base
// name other than the run's (FSXNET.Z56 for a run looking for NODELIST).
struct OtherName {
  std::string file;  // its name in the folder
  std::string base;  // the base name, as the file writes it
  bool isDiff = false;
};

// At most this many other base names are looked into.
inline constexpr size_t kMaxOtherBases = 8;

// For the hint when the folder holds no list under `listBase`: its files
// named BASE.nnn or BASE.Xnn for other bases that are lists or nodediffs,
// by their content (the first 4 KB of the file, or of what an archive
// holds). Only the newest file of each base is read, through the checked
// read a run reads a week's file with, and only those of the newest
// kMaxOtherBases bases; newest first.
std::vector<OtherName> ListsUnderOtherNames(const Folder& folder, std::string_view listBase,
                                            std::string_view diffBase);

}  // namespace zvldata
