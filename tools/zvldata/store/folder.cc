/*
 * Works on a folder through an open descriptor, so names are resolved in that very folder even if
 * its path is renamed or replaced meanwhile. Failures come back as false with the reason in errno,
 * which is why clean-up calls are wrapped in Keeping. File contents are synced as they are
 * written, but a new or changed name is not: for that the caller has to call Sync on the folder.
 */
#include "zvldata/store/folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "zvldata/base/path.h"
#include "zvldata/store/beside_name.h"

namespace zvldata {
namespace {

// O_NOFOLLOW refuses a symbolic link as the last part of the path, and O_DIRECTORY refuses
// anything that is no folder.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

// Keeps errno across a clean-up call.
template <typename F>
void Keeping(F&& cleanUp) {
  const int saved = errno;
  cleanUp();
  errno = saved;
}

}  // namespace

// A write may take fewer bytes than it was given: if 4096 of 10000 go out, the next call starts at
// 4096 with 5904 left.
bool WriteAll(int fd, const std::string& bytes, const WriteCall& write) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so one is supplied for the caller's message.
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool Folder::Open(const std::string& path) {
  path_ = path;
  fd_ = zvl::UniqueFd(::open(path.empty() ? "." : path.c_str(), kFolderFlags));
  return fd_.valid();
}

// `path_` serves to name things in messages; the open itself goes through the parent's descriptor.
bool Folder::OpenIn(const Folder& parent, const std::string& name) {
  path_ = parent.PathOf(name);
  fd_ = zvl::UniqueFd(::openat(parent.fd(), name.c_str(), kFolderFlags));
  return fd_.valid();
}

std::string Folder::PathOf(const std::string& name) const { return Join(path_, name); }

bool Folder::Entries(std::vector<std::string>& names) const {
  names.clear();
  // Its own descriptor: closedir closes what fdopendir was given.
  const int listed = ::openat(fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return false;
  const std::unique_ptr<DIR, DirCloser> listing(::fdopendir(listed));
  if (!listing) {
    Keeping([&] { ::close(listed); });
    return false;
  }
  // readdir returns null both at the end and on an error; only errno, cleared beforehand, tells
  // them apart.
  errno = 0;
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  if (errno != 0) return false;
  // The file system lists names in no fixed order; sorting makes each run go through them alike.
  std::sort(names.begin(), names.end());
  return true;
}

// A symbolic link is looked at itself, not its target, so Exists is true for a dangling link too.
bool Folder::StatAt(const std::string& name, struct stat& st) const {
  return ::fstatat(fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool Folder::Exists(const std::string& name) const {
  struct stat st {};
  return StatAt(name, st);
}

bool Folder::Stat(struct stat& st) const { return ::fstat(fd(), &st) == 0; }

bool Folder::MakeFolder(const std::string& name, mode_t mode) const {
  return ::mkdirat(fd(), name.c_str(), mode) == 0;
}

bool Folder::Chown(uid_t owner, gid_t group) const { return ::fchown(fd(), owner, group) == 0; }

bool Folder::Chmod(mode_t mode) const { return ::fchmod(fd(), mode) == 0; }

bool Folder::Sync() const { return ::fsync(fd()) == 0; }

bool Folder::CreateFile(const std::string& name, const std::string& bytes) const {
  // 0666 and the umask: a door running as another user must read these.
  const int file =
      ::openat(fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (file < 0) return false;
  // Synced before the file can get its final name in WriteFile, so a crash does not leave that
  // name on missing data.
  bool ok = WriteAll(file, bytes) && ::fsync(file) == 0;
  if (!ok) Keeping([&] { ::close(file); });
  // A failed close can be the write's own failure (NFS, a full quota).
  if (ok && ::close(file) != 0) ok = false;
  // O_EXCL made sure this call created the file, so what is removed here is its own half-written
  // one.
  if (!ok) Keeping([&] { ::unlinkat(fd(), name.c_str(), 0); });
  return ok;
}

// The bytes go to a temporary name first, so a reader of `name` sees the old file or the whole new
// one, never a part.
bool Folder::WriteFile(const std::string& name, const std::string& bytes,
                       Replacing replacing) const {
  const std::string temporary = OwnBesideName(name, BesideName::Kind::kTemp);
  if (!CreateFile(temporary, bytes)) return false;
  bool placed = false;
  if (replacing == Replacing::kAlways) {
    placed = ::renameat(fd(), temporary.c_str(), fd(), name.c_str()) == 0;
  } else if (::linkat(fd(), temporary.c_str(), fd(), name.c_str(), 0) == 0) {
    placed = true;
    ::unlinkat(fd(), temporary.c_str(), 0);
  } else if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS) {
    // link, unlike rename, refuses a name that is taken. A file system
    // without hard links (a FAT folder shared with a DOS mailer) gets a
    // rename after a look: a window in which another writer could come first.
    if (Exists(name)) {
      errno = EEXIST;
    } else {
      placed = ::renameat(fd(), temporary.c_str(), fd(), name.c_str()) == 0;
    }
  }
  if (!placed) {
    Keeping([&] { ::unlinkat(fd(), temporary.c_str(), 0); });
    return false;
  }
  return true;
}

bool Folder::LinkTo(const std::string& name, const Folder& toFolder, const std::string& to) const {
  return ::linkat(fd(), name.c_str(), toFolder.fd(), to.c_str(), 0) == 0;
}

// Swaps two existing names in one step, so neither is missing at any moment.
bool Folder::Exchange(const std::string& a, const std::string& b) const {
  return ::renameat2(fd(), a.c_str(), fd(), b.c_str(), RENAME_EXCHANGE) == 0;
}

bool Folder::Move(const std::string& name, const Folder& toFolder, const std::string& to) const {
  if (::renameat2(fd(), name.c_str(), toFolder.fd(), to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  // Other errors, such as EEXIST for a taken name, are final and get no second try.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // No RENAME_NOREPLACE on this file system: a look first.
  if (toFolder.Exists(to)) {
    errno = EEXIST;
    return false;
  }
  return ::renameat(fd(), name.c_str(), toFolder.fd(), to.c_str()) == 0;
}

bool Folder::Rename(const std::string& name, const std::string& to) const {
  return ::renameat(fd(), name.c_str(), fd(), to.c_str()) == 0;
}

// A name that is already gone counts as removed, also when it goes between the look and the
// unlink. A folder must be empty.
bool Folder::Remove(const std::string& name) const {
  struct stat st {};
  if (!StatAt(name, st)) return errno == ENOENT;
  const int flags = S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0;
  return ::unlinkat(fd(), name.c_str(), flags) == 0 || errno == ENOENT;
}

// `stuck` is set to each path before work on it starts, so after a failure it names the entry at
// fault, such as "a/b/x" when removing "a". It means nothing after success.
bool Folder::RemoveTree(const std::string& name, std::string& stuck) const {
  stuck = PathOf(name);
  struct stat st {};
  if (!StatAt(name, st)) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return ::unlinkat(fd(), name.c_str(), 0) == 0 || errno == ENOENT;
  struct stat here {};
  if (!Stat(here)) return false;
  // A mount inside: what is on it is not ours to remove.
  if (st.st_dev != here.st_dev) {
    errno = EXDEV;
    return false;
  }
  Folder child;
  if (!child.OpenIn(*this, name)) {
    // Swapped for a link (or a file) since the look: that goes, as a link.
    if (errno == ELOOP || errno == ENOTDIR) return ::unlinkat(fd(), name.c_str(), 0) == 0;
    return errno == ENOENT;
  }
  // The name can have been swapped between the look and the open, so the device is checked again
  // on the folder actually opened.
  struct stat opened {};
  if (!child.Stat(opened)) return false;
  if (opened.st_dev != here.st_dev) {
    errno = EXDEV;
    return false;
  }
  // The names are read in full before the first removal, so deleting does not disturb the listing.
  std::vector<std::string> names;
  if (!child.Entries(names)) return false;
  for (const std::string& entry : names) {
    if (!child.RemoveTree(entry, stuck)) return false;
  }
  // The calls for the entries have left `stuck` on a child; from here a failure concerns this
  // folder again.
  stuck = PathOf(name);
  return ::unlinkat(fd(), name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT;
}

}  // namespace zvldata
