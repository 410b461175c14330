#include "zvldata/steps/directory_holds.h"

#include "zvldata/base/read_file.h"

namespace zvldata {

bool DirectoryHolds(const std::string& dir, const DataFiles& files) {
  const std::string folder = !dir.empty() && dir.back() == '/' ? dir : dir + "/";
  std::string bytes;
  for (const auto& [name, wanted] : files) {
    int error = 0;
    if (!ReadWholeFile(folder + name, bytes, error) || bytes != wanted) return false;
  }
  return true;
}

}  // namespace zvldata
