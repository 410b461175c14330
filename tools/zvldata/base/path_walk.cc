/*
 * Resolves a path one name at a time, holding a descriptor for the folder reached so far and the
 * names still to walk in a queue. WalkPath takes the front name, looks it up, lets the check see
 * it, then acts: a folder becomes the new descriptor, while a followed link puts its target's
 * names at the front of the queue. The shown path has to move together with the descriptor.
 */
#include "zvldata/base/path_walk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <utility>

#include "zvldata/base/path.h"

namespace zvldata {
namespace {

constexpr int kLookFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
constexpr int kMaxLinks = 40;  // as the kernel's own limit

// The names of `path` in front of `names`, in order.
void PutFirst(const std::string& path, std::deque<std::string>& names) {
  std::deque<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    // Without a further slash the name runs to the end, and the next start, size + 1, ends the
    // loop. Empty names are dropped, so "a//b/" gives "a" and "b".
    const size_t slash = std::min(path.find('/', start), path.size());
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  names.insert(names.begin(), parts.begin(), parts.end());
}

// `shown` less its last name ("/" stays).
std::string Up(const std::string& shown) {
  const size_t slash = shown.rfind('/');
  if (slash == std::string::npos || shown == "/") return shown;
  return slash == 0 ? "/" : shown.substr(0, slash);
}

// A link whose target is being walked: its names are those in front of
// the `after` names that followed the link.
struct InLink {
  // With "l/b" where l leads to "x/y", `after` is 1 and the queue becomes x, y, b. Taking y leaves
  // 1, so the link still counts; taking b leaves 0 and it is dropped.
  size_t after;
  std::string path, text;
};

}  // namespace

WalkedPath WalkPath(const std::string& path, const WalkCheck& check, LastLink lastLink) {
  WalkedPath walked;
  const bool absolute = !path.empty() && path[0] == '/';
  zvl::UniqueFd at(::open(absolute ? "/" : ".", kLookFlags));
  std::string shown = "/";
  if (!absolute) {
    char cwd[PATH_MAX];
    shown = ::getcwd(cwd, sizeof cwd) != nullptr ? std::string(cwd) : std::string(".");
  }
  std::deque<std::string> names;
  PutFirst(path, names);
  std::vector<InLink> links;
  int followed = 0;
  auto stop = [&](const std::string& name, int error) {
    // The name was already taken off the queue, so it goes back in front of the rest.
    walked.left.push_back(name);
    walked.left.insert(walked.left.end(), names.begin(), names.end());
    walked.error = error;
    if (!links.empty()) {
      walked.linkPath = links.front().path;
      walked.linkText = links.front().text;
      walked.linkIsLast = links.front().after == 0;
    }
  };
  if (!at.valid()) {
    walked.left.assign(names.begin(), names.end());
    walked.error = errno;
    walked.openFailed = true;
  }
  while (at.valid() && !names.empty()) {
    const std::string name = names.front();
    names.pop_front();
    while (!links.empty() && names.size() < links.back().after) links.pop_back();
    if (name == ".") continue;
    struct stat folder {
    }, entry{};
    const bool there = ::fstatat(at.get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
    // Kept now, since the fstat and the check below may overwrite errno.
    const int lookError = errno;
    // Whatever cannot be looked at fails below, with its own error.
    if (check && walked.refusal.empty() && ::fstat(at.get(), &folder) == 0) {
      const bool followedOn = there && S_ISLNK(entry.st_mode) && lastLink == LastLink::kFollowed;
      walked.refusal = check({folder, shown, name, there ? &entry : nullptr,
                              names.empty() && !followedOn && name != ".."});
    }
    if (!there) {
      stop(name, lookError);
      break;
    }
    const bool last = names.empty();
    if (S_ISLNK(entry.st_mode) && !(last && lastLink == LastLink::kStopped)) {
      std::string to(static_cast<size_t>(PATH_MAX), '\0');
      const ssize_t n = ::readlinkat(at.get(), name.c_str(), to.data(), to.size());
      // A 41st link ends the walk with ELOOP even when its text was read.
      if (++followed > kMaxLinks || n <= 0) {
        stop(name, n < 0 ? errno : ELOOP);
        break;
      }
      to.resize(static_cast<size_t>(n));
      // Must come before PutFirst, so that the size counts just the names behind the link.
      links.push_back({names.size(), Join(shown, name), to});
      // A relative target needs no move: it starts in the folder holding the link, which `at`
      // still is.
      if (to[0] == '/') {
        zvl::UniqueFd top(::open("/", kLookFlags));
        if (!top.valid()) {
          stop(name, errno);
          walked.openFailed = true;
          break;
        }
        at = std::move(top);
        shown = "/";
      }
      PutFirst(to, names);
      continue;
    }
    walked.last = entry;
    // The path's last name is looked at, not entered: its folder is what
    // the walk hands on.
    if (last && name != "..") {
      walked.left.push_back(name);
      break;
    }
    if (!S_ISDIR(entry.st_mode)) {
      stop(name, ENOTDIR);
      break;
    }
    // O_NOFOLLOW matters when a link has taken the folder's place since the lookup above: the open
    // then fails.
    zvl::UniqueFd next(::openat(at.get(), name.c_str(), kLookFlags | O_NOFOLLOW));
    if (!next.valid()) {
      stop(name, errno);
      walked.openFailed = true;
      break;
    }
    at = std::move(next);
    shown = name == ".." ? Up(shown) : Join(shown, name);
  }
  walked.folder = Folder(std::move(at), shown);
  return walked;
}

}  // namespace zvldata
