#include "zvldata/store/shared_folder.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>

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

std::string Refusal(const std::string& path, const std::string& why, bool offered = true) {
  return path + " " + why +
         ", and this run is root's: run zvldata as that folder's owner (from that user's "
         "crontab, or the service's User=)" +
         (offered ? ", or pass --allow-shared-folder to accept it" : "");
}

// The names of `path` in front of `names`, in order.
void PutFirst(const std::string& path, std::deque<std::string>& names) {
  std::deque<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t slash = std::min(path.find('/', start), path.size());
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  names.insert(names.begin(), parts.begin(), parts.end());
}

constexpr int kLookFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
constexpr int kMaxLinks = 40;  // as the kernel's own limit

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

std::string SharedPathRefusal(const std::string& path, bool accepted, bool offered) {
  if (accepted || ::geteuid() != 0) return "";
  const bool absolute = !path.empty() && path[0] == '/';
  zvl::UniqueFd at(::open(absolute ? "/" : ".", kLookFlags));
  std::string shown = "/";
  if (!absolute) {
    char cwd[PATH_MAX];
    shown = ::getcwd(cwd, sizeof cwd) != nullptr ? std::string(cwd) : std::string(".");
  }
  std::deque<std::string> names;
  PutFirst(path, names);
  int links = 0;
  // Whatever cannot be looked at fails later, with its own message.
  while (!names.empty() && at.valid()) {
    const std::string name = names.front();
    names.pop_front();
    if (name == ".") continue;
    struct stat folder {
    }, entry{};
    if (::fstat(at.get(), &folder) != 0) return "";
    if (const std::string why = WhyShared(folder, 0, FolderUse::kBeside); !why.empty()) {
      return Refusal(shown, why, offered);
    }
    if (::fstatat(at.get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) return "";
    const bool othersWrite =
        (folder.st_mode & S_IWOTH) != 0 || ((folder.st_mode & S_IWGRP) != 0 && folder.st_gid != 0);
    if (othersWrite && name != ".." && entry.st_uid != 0) {
      // Sticky: its owner may still rename it, or put a link in its place.
      return Refusal(Join(shown, name), "belongs to user " + UserName(entry.st_uid), offered);
    }
    if (S_ISLNK(entry.st_mode)) {
      std::string to(static_cast<size_t>(PATH_MAX), '\0');
      const ssize_t n = ::readlinkat(at.get(), name.c_str(), to.data(), to.size());
      if (++links > kMaxLinks || n <= 0) return "";
      to.resize(static_cast<size_t>(n));
      if (to[0] == '/') {
        at = zvl::UniqueFd(::open("/", kLookFlags));
        shown = "/";
      }
      PutFirst(to, names);
      continue;
    }
    if (!S_ISDIR(entry.st_mode)) return "";
    at = zvl::UniqueFd(::openat(at.get(), name.c_str(), kLookFlags | O_NOFOLLOW));
    shown = Join(shown, name);
  }
  return "";
}

std::string SharedFolderRefusal(const std::string& path, int fd, FolderUse use, bool accepted,
                                const std::string& named) {
  if (accepted || ::geteuid() != 0) return "";
  // The way there first: a folder opened through another user's link
  // passes for the folder of root's it leads to.
  if (std::string refused = SharedPathRefusal(named.empty() ? path : named, accepted);
      !refused.empty()) {
    return refused;
  }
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
  return why.empty() ? "" : Refusal(path, why);
}

}  // namespace zvldata
