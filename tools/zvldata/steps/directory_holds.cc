#include "zvldata/steps/directory_holds.h"

#include "zvldata/base/open_folder.h"

namespace zvldata {

bool DirectoryHolds(const std::string& dir, const DataFiles& files) {
  const OpenFolder folder(dir);
  std::string there;
  for (const auto& [name, bytes] : files) {
    int error = 0;
    if (!folder.Read(name, there, error) || there != bytes) return false;
  }
  return true;
}

}  // namespace zvldata
