#include "zvldata/store/shared_folder.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

#include "kit/unique_fd.h"
#include "zvldata/base/path.h"

namespace zvldata {
namespace {

std::string UserName(uid_t uid) {
  const passwd* user = ::getpwuid(uid);
  return user != nullptr ? std::string(user->pw_name) : "uid " + std::to_string(uid);
}

std::string GroupName(gid_t gid) {
  const group* g = ::getgrgid(gid);
  return g != nullptr ? std::string(g->gr_name) : "gid " + std::to_string(gid);
}

// `path` from the root folder: relative to the working folder when not.
std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char here[PATH_MAX];
  if (::getcwd(here, sizeof here) == nullptr) return "";
  return path.empty() || path == "." ? std::string(here) : Join(here, path);
}

// The folders above `path`, top first ("/", "/srv", "/srv/bbs" for
// "/srv/bbs/zvl").
void AddFoldersAbove(const std::string& path, std::vector<std::string>& above) {
  size_t slash = 0;
  while ((slash = path.find('/', slash)) != std::string::npos) {
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    ++slash;
    if (slash >= path.size()) break;  // a trailing slash: `path` itself
    above.push_back(folder);
  }
}

std::string Remedy() {
  return ", and this run is root's: run zvldata as that folder's owner (from that user's "
         "crontab, or the service's User=), or pass --allow-shared-folder to accept it";
}

}  // namespace

std::string WhyShared(const struct stat& st, uid_t runner, FolderUse use) {
  if (runner != 0) return "";
  // The owner may write it, or give themselves the right to.
  if (st.st_uid != 0) return "belongs to user " + UserName(st.st_uid);
  if (use == FolderUse::kBeside && (st.st_mode & S_ISVTX) != 0) return "";
  // A sticky folder (/tmp) still lets anyone add the names a run looks for.
  if ((st.st_mode & S_IWOTH) != 0) return "is writable by every user";
  if ((st.st_mode & S_IWGRP) != 0 && st.st_gid != 0) {
    return "is writable by the group " + GroupName(st.st_gid);
  }
  return "";
}

std::string SharedFolderRefusal(const std::string& path, int fd, FolderUse use, bool accepted,
                                const std::string& named) {
  if (accepted || ::geteuid() != 0) return "";
  zvl::UniqueFd opened;
  if (fd < 0) {
    opened =
        zvl::UniqueFd(::open(path.empty() ? "." : path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    fd = opened.get();
  }
  struct stat st {};
  // One that cannot be looked at fails later, with its own message.
  if (fd < 0 || ::fstat(fd, &st) != 0) return "";
  const std::string why = WhyShared(st, 0, use);
  if (!why.empty()) return path + " " + why + Remedy();
  // A folder above that another user may write lets them move this one
  // away between runs and put their own, or a link to another of root's,
  // in its place; the next run would work there. Within a run the folder
  // is open and such a move changes nothing. Both the folders the path
  // names (its links are theirs to change) and those it leads to count; a
  // sticky folder of root's (/tmp) keeps root's entries where they are.
  std::vector<std::string> above, namedAbove;
  AddFoldersAbove(Absolute(path), above);
  AddFoldersAbove(RealPath(path.empty() ? "." : path), above);
  if (!named.empty()) AddFoldersAbove(Absolute(named), namedAbove);
  for (const auto& [subject, folders] :
       {std::pair{&path, &above}, std::pair{&named, &namedAbove}}) {
    for (const std::string& folder : *folders) {
      struct stat up {};
      if (::stat(folder.c_str(), &up) != 0) continue;
      const std::string upWhy = WhyShared(up, 0, FolderUse::kBeside);
      if (!upWhy.empty()) {
        return *subject + " is inside " + folder + ", which " + upWhy +
               ": that user may put a folder of their own in its place between runs" + Remedy();
      }
    }
  }
  return "";
}

}  // namespace zvldata
