#include "zvldata/store/file_steps.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "zvldata/base/folder.h"
#include "zvldata/base/path.h"

namespace zvldata {
bool MakeDirectories(const std::string& dir, std::vector<std::string>& created,
                     std::string& error) {
  // The nearest folder that is there, by the path the sysop gave (links
  // they put in it are theirs); a file in the way is named.
  std::vector<std::string> missing;  // deepest first
  std::string there = WithoutTrailingSlashes(dir);
  for (;;) {
    struct stat st {};
    if (::stat(there.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) break;
      error = (missing.empty() ? dir : there) + ": not a directory";
      return false;
    }
    // ENOTDIR: a file stands where a folder above should be.
    if (errno != ENOENT && errno != ENOTDIR) {
      error = (missing.empty() ? dir : there) + ": " + std::strerror(errno);
      return false;
    }
    std::string folder, name;
    Split(there, folder, name);
    if (name.empty() || name == "." || name == "..") {
      error = there + ": " + std::strerror(ENOENT);
      return false;
    }
    missing.push_back(there);
    there = WithoutTrailingSlashes(folder);
  }
  if (missing.empty()) return true;
  // From there down through descriptors: each folder made is opened
  // without following a link, so one swapped for a link meanwhile is
  // refused, never followed.
  Folder parent;
  const std::string real = RealPath(there);
  if (real.empty() || !parent.Open(real)) {
    error = there + ": " + std::strerror(errno);
    return false;
  }
  for (auto step = missing.rbegin(); step != missing.rend(); ++step) {
    std::string folder, name;
    Split(*step, folder, name);
    // 0777 and the umask, as mkdir -p makes them.
    const bool made = parent.MakeFolder(name, 0777);
    if (!made && errno != EEXIST) {
      error = *step + ": " + std::strerror(errno);
      return false;
    }
    if (made) created.push_back(step + 1 == missing.rend() ? dir : *step);
    Folder child;
    if (!child.OpenIn(parent, name)) {
      error = *step + ": " + std::strerror(errno);
      return false;
    }
    parent = std::move(child);
  }
  return true;
}

}  // namespace zvldata
