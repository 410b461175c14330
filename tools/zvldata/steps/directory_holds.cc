#include "zvldata/steps/directory_holds.h"

#include <string>

#include "zvldata/base/folder.h"

namespace zvldata {

bool DirectoryHolds(const Place& dir, const DataFiles& files) {
  Folder folder;
  if (!OpenPlacedFolder(dir, folder)) return false;
  std::string there;
  for (const auto& [name, bytes] : files) {
    int error = 0;
    // No more than the file to match: a larger one is not it.
    if (!folder.Read(name, there, error, bytes.size()) || there != bytes) return false;
  }
  for (const std::string_view name : UnwrittenNames(files)) {
    if (folder.Exists(std::string(name))) return false;
  }
  return true;
}

}  // namespace zvldata
