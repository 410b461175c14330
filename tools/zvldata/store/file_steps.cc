/*
 * Creates a folder path by recursion: an existing folder ends the climb, and the missing ones are
 * made on the way back down.
 */
#include "zvldata/store/file_steps.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace zvldata {

bool MakeDirectories(const std::string& dir, std::vector<std::string>& created,
                     std::string& error) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    error = dir + ": not a directory";
    return false;
  }
  // ENOTDIR: a file stands where a folder above should be; the walk up
  // names it.
  if (errno != ENOENT && errno != ENOTDIR) {
    error = dir + ": " + std::strerror(errno);
    return false;
  }
  // Trailing slashes go first, or the parent of "/a/b/" would come out as "/a/b" instead of "/a".
  std::string parent = dir;
  while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
  const size_t slash = parent.find_last_of('/');
  // No slash means a name in the current folder, and a slash at 0 means the root: neither has a
  // parent to make.
  if (slash != std::string::npos && slash > 0) {
    if (!MakeDirectories(parent.substr(0, slash), created, error)) return false;
  }
  // EEXIST is accepted because another process can make the folder after the look above; it is
  // then not listed as created here.
  if (::mkdir(dir.c_str(), 0777) == 0) {
    created.push_back(dir);
  } else if (errno != EEXIST) {
    error = dir + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace zvldata
