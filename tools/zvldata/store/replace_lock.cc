#include "zvldata/store/replace_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "zvldata/store/file_steps.h"

namespace zvldata {

ReplaceLock::~ReplaceLock() {
  if (fd_ < 0) return;
  // Removed while still held: a run waiting on this file finds it gone from
  // the folder and makes a fresh one, so no two runs hold two files.
  ::unlink(path_.c_str());
  ::close(fd_);
}

bool ReplaceLock::Take(const std::string& folder, const std::string& name,
                       const std::function<void()>& waiting) {
  path_ = Join(folder, BesideName(name, "lock"));
  bool told = false;
  for (;;) {
    // Made here or found: one made here and never locked is removed again,
    // so a failed run leaves nothing behind.
    // flock needs no write access: read-only, so a lock file another user's
    // killed run left (root's sudo run, say) is taken as ours is.
    bool made = true;
    int fd = ::open(path_.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
    if (fd >= 0) {
      (void)::fchmod(fd, 0444);  // whatever the umask
    } else if (errno == EEXIST) {
      made = false;
      fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0 && errno == ENOENT) continue;
    }
    if (fd < 0) return false;
    int locked = ::flock(fd, LOCK_EX | LOCK_NB);
    if (locked != 0 && errno == EWOULDBLOCK) {
      if (!told && waiting) waiting();
      told = true;
      while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
      }
    }
    if (locked != 0) {
      const int saved = errno;
      if (made) ::unlink(path_.c_str());
      ::close(fd);
      errno = saved;
      return false;
    }
    // The holder before us removes the file as it lets go: ours only counts
    // when it is still the file at that name.
    struct stat held {
    }, named{};
    if (::fstat(fd, &held) == 0 && ::stat(path_.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      fd_ = fd;
      return true;
    }
    ::close(fd);
  }
}

}  // namespace zvldata
