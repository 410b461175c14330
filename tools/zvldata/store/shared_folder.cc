#include "zvldata/store/shared_folder.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "kit/unique_fd.h"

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

std::string SharedFolderRefusal(const std::string& path, int fd, FolderUse use, bool accepted) {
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
  if (why.empty()) return "";
  return path + " " + why +
         ", and this run is root's: run zvldata as that folder's owner (from that user's "
         "crontab, or the service's User=), or pass --allow-shared-folder to accept it";
}

}  // namespace zvldata
