/*
 * Does file work inside a folder held open by descriptor: names are looked up from fd_ with
 * openat() and its kin, while path_ serves the messages. An open has to succeed first; openError_
 * keeps the reason when it does not, and OpenRegularFile() passes it on. Reading goes from
 * OpenRegularFile() to ReadRegularFile(), which takes descriptor and limit from the same
 * RegularFile. RemoveTree() opens a child Folder for a folder it meets and calls itself on the
 * entries in it.
 */
#include "zvldata/base/folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>

#include "zvldata/base/path.h"
#include "zvldata/base/read_file.h"

namespace zvldata {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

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

// Writes all of `bytes`, going on after EINTR and short writes; EIO for a
// write that makes none.
bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

Refused NotRegular(mode_t mode) { return S_ISLNK(mode) ? Refused::kLink : Refused::kNotRegular; }

int ErrorOf(Refused refused, mode_t mode) {
  if (refused == Refused::kLink) return ELOOP;
  return S_ISDIR(mode) ? EISDIR : EINVAL;
}

}  // namespace

std::string RegularFile::Why() const {
  switch (refused) {
    case Refused::kNone:
    case Refused::kTooLarge:
      return "";
    case Refused::kFailed:
      return std::strerror(error);
    case Refused::kLink:
      return "a symbolic link: not read";
    case Refused::kNotRegular:
      return "not a regular file: not read";
  }
  return "";
}

bool ReadRegularFile(const RegularFile& file, std::string& bytes, int& error) {
  return ReadWholeFd(file.fd.get(), bytes, error, file.maxBytes);
}

Folder::Folder(zvl::UniqueFd fd, std::string path) : path_(std::move(path)), fd_(std::move(fd)) {}

bool Folder::Open(const std::string& path) {
  path_ = path;
  const char* named = path.empty() ? "." : path.c_str();
  fd_ = zvl::UniqueFd(::open(named, kFolderFlags));
  // O_PATH: a folder the user may only search still serves to read from.
  if (!fd_.valid() && errno == EACCES) {
    fd_ = zvl::UniqueFd(::open(named, O_PATH | O_DIRECTORY | O_CLOEXEC));
  }
  openError_ = fd_.valid() ? 0 : errno;
  return fd_.valid();
}

bool Folder::OpenIn(const Folder& parent, const std::string& name) {
  return OpenIn(parent, name, parent.PathOf(name));
}

bool Folder::OpenIn(const Folder& parent, const std::string& name, std::string shown) {
  path_ = std::move(shown);
  fd_ = zvl::UniqueFd(::openat(parent.fd(), name.c_str(), kFolderFlags | O_NOFOLLOW));
  openError_ = fd_.valid() ? 0 : errno;
  return fd_.valid();
}

bool Folder::Reopen(const Folder& same, std::string path) {
  path_ = std::move(path);
  // Opening "." from the old descriptor reaches the same folder even after its path was renamed. A
  // descriptor opened with O_PATH cannot serve flock(), fsync() or fchmod(), hence this second
  // open, which needs read permission.
  fd_ = zvl::UniqueFd(::openat(same.fd(), ".", kFolderFlags));
  openError_ = fd_.valid() ? 0 : errno;
  return fd_.valid();
}

std::string Folder::PathOf(std::string_view name) const { return Join(path_, std::string(name)); }

bool Folder::Entries(std::vector<std::string>& names) const {
  names.clear();
  // Its own descriptor: closedir closes what fdopendir was given, and
  // readdir moves the position of the descriptor it reads.
  const int listed = ::openat(fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return false;
  const std::unique_ptr<DIR, DirCloser> listing(::fdopendir(listed));
  if (!listing) {
    // fdopendir() takes the descriptor over only when it succeeds, so on failure it is still ours
    // to close.
    Keeping([&] { ::close(listed); });
    return false;
  }
  // readdir() returns null both at the end and on a failure; errno, cleared here, tells them apart
  // after the loop.
  errno = 0;
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  if (errno != 0) return false;
  std::sort(names.begin(), names.end());
  return true;
}

bool Folder::StatAt(const std::string& name, struct stat& st, Links links) const {
  const int flags = links == Links::kFollowed ? 0 : AT_SYMLINK_NOFOLLOW;
  return ::fstatat(fd(), name.c_str(), &st, flags) == 0;
}

bool Folder::Exists(const std::string& name) const {
  struct stat st {};
  return StatAt(name, st);
}

bool Folder::Stat(struct stat& st) const { return ::fstat(fd(), &st) == 0; }

RegularFile Folder::OpenRegularFile(const std::string& name, size_t maxBytes, Links links) const {
  RegularFile file;
  file.maxBytes = maxBytes;
  // Too large keeps the descriptor, for the caller's own checks first.
  auto refuse = [&file](Refused refused, int error) {
    file.refused = refused;
    file.error = error;
    if (refused != Refused::kTooLarge) file.fd.Reset();
    return std::move(file);
  };
  if (!valid()) return refuse(Refused::kFailed, openError_ != 0 ? openError_ : EBADF);
  struct stat looked {};
  if (!StatAt(name, looked, links)) return refuse(Refused::kFailed, errno);
  if (!S_ISREG(looked.st_mode)) {
    return refuse(NotRegular(looked.st_mode), ErrorOf(NotRegular(looked.st_mode), looked.st_mode));
  }
  // Non-blocking: a FIFO put in the file's place since the look never holds
  // the run; never as a terminal, should it be one by now.
  const int flags =
      O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (links == Links::kFollowed ? 0 : O_NOFOLLOW);
  file.fd = zvl::UniqueFd(::openat(fd(), name.c_str(), flags));
  // With O_NOFOLLOW, ELOOP means a link took the name after the look, and it is refused just as a
  // link found by the look would be.
  if (!file.fd.valid()) return refuse(errno == ELOOP ? Refused::kLink : Refused::kFailed, errno);
  if (::fstat(file.fd.get(), &file.st) != 0) return refuse(Refused::kFailed, errno);
  const mode_t mode = file.st.st_mode;
  if (!S_ISREG(mode)) return refuse(NotRegular(mode), ErrorOf(NotRegular(mode), mode));
  // Exactly maxBytes passes: with a limit of 100, a file of 100 bytes is accepted and one of 101
  // refused. The size comes from the descriptor, so it belongs to the very file that will be read.
  if (static_cast<uintmax_t>(file.st.st_size) > maxBytes) return refuse(Refused::kTooLarge, EFBIG);
  return file;
}

bool Folder::Read(std::string_view name, std::string& bytes, int& error, size_t maxBytes) const {
  bytes.clear();
  const RegularFile file = OpenRegularFile(std::string(name), maxBytes);
  if (!file.ok()) {
    error = file.error;
    return false;
  }
  return ReadRegularFile(file, bytes, error);
}

bool Folder::Hold(long waitSeconds, const std::function<void()>& waiting) const {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
  for (bool said = false;;) {
    // flock() has no timeout of its own, so the lock is tried every 20 ms until the deadline. With
    // waitSeconds at 0 a held lock gives false at once, without a call to `waiting`. The lock goes
    // when fd_ is closed, so the Folder must stay open as long as the hold is needed.
    if (::flock(fd(), LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    if (!said) waiting();
    said = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool Folder::MakeFolder(const std::string& name, mode_t mode) const {
  return ::mkdirat(fd(), name.c_str(), mode) == 0;
}

bool Folder::Chown(uid_t owner, gid_t group) const { return ::fchown(fd(), owner, group) == 0; }

bool Folder::Chmod(mode_t mode) const { return ::fchmod(fd(), mode) == 0; }

bool Folder::Sync() const { return ::fsync(fd()) == 0; }

bool Folder::CreateFile(const std::string& name, const std::string& bytes,
                        struct stat* made) const {
  // 0666 and the umask: a door running as another user must read these.
  const int file =
      ::openat(fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  // O_EXCL fails on a name already taken, and returning here keeps the removal below from touching
  // that other file.
  if (file < 0) return false;
  bool ok =
      WriteAll(file, bytes) && ::fsync(file) == 0 && (made == nullptr || ::fstat(file, made) == 0);
  // The descriptor is closed exactly once: here after a failed step, or else in the next test,
  // whose own failure comes too late to reach this line.
  if (!ok) Keeping([&] { ::close(file); });
  // A failed close can be the write's own failure (NFS, a full quota).
  if (ok && ::close(file) != 0) ok = false;
  if (!ok) Keeping([&] { ::unlinkat(fd(), name.c_str(), 0); });
  return ok;
}

bool Folder::LinkTo(const std::string& name, const Folder& toFolder, const std::string& to) const {
  return ::linkat(fd(), name.c_str(), toFolder.fd(), to.c_str(), 0) == 0;
}

bool Folder::Exchange(const std::string& a, const std::string& b) const {
  return ::renameat2(fd(), a.c_str(), fd(), b.c_str(), RENAME_EXCHANGE) == 0;
}

bool Folder::Move(const std::string& name, const Folder& toFolder, const std::string& to) const {
  if (::renameat2(fd(), name.c_str(), toFolder.fd(), to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS) return false;
  // No RENAME_NOREPLACE on this file system: a look first.
  if (toFolder.Exists(to)) {
    // The errno RENAME_NOREPLACE would have given, so a caller sees a taken name alike on either
    // path.
    errno = EEXIST;
    return false;
  }
  return ::renameat(fd(), name.c_str(), toFolder.fd(), to.c_str()) == 0;
}

bool Folder::Rename(const std::string& name, const std::string& to) const {
  return ::renameat(fd(), name.c_str(), fd(), to.c_str()) == 0;
}

bool Folder::Remove(const std::string& name) const {
  struct stat st {};
  if (!StatAt(name, st)) return errno == ENOENT;
  // unlinkat() wants AT_REMOVEDIR for a folder and refuses it for a file, so the kind decides the
  // flag. A folder that still has entries fails and stays.
  const int flags = S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0;
  return ::unlinkat(fd(), name.c_str(), flags) == 0 || errno == ENOENT;
}

bool Folder::Unlink(const std::string& name) const {
  return ::unlinkat(fd(), name.c_str(), 0) == 0;
}

bool Folder::RemoveFolder(const std::string& name) const {
  return ::unlinkat(fd(), name.c_str(), AT_REMOVEDIR) == 0;
}

namespace {

// Device and inode together identify a file; without `same` anything matches. Sets errno so that
// RemoveTree() can return false straight away.
bool Differs(const struct stat* same, const struct stat& st) {
  if (same == nullptr || (same->st_dev == st.st_dev && same->st_ino == st.st_ino)) return false;
  errno = EBUSY;
  return true;
}

}  // namespace

bool Folder::RemoveTree(const std::string& name, std::string& stuck,
                        const struct stat* same) const {
  // Set before the first step, so an early return names this entry; a failing call further down
  // overwrites it with the deeper path.
  stuck = PathOf(name);
  struct stat st {};
  if (!StatAt(name, st)) return errno == ENOENT;
  if (Differs(same, st)) return false;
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
  struct stat opened {};
  // Another folder may have taken the name between the look and the open, so identity and file
  // system are checked again on the opened one, whose descriptor then leads to the entries.
  if (!child.Stat(opened) || Differs(same, opened)) return false;
  if (opened.st_dev != here.st_dev) {
    errno = EXDEV;
    return false;
  }
  std::vector<std::string> names;
  if (!child.Entries(names)) return false;
  for (const std::string& entry : names) {
    // `same` describes the top entry alone, so it is not passed down. Entries() has closed its
    // listing by now, which leaves one descriptor open for each level of the descent.
    if (!child.RemoveTree(entry, stuck)) return false;
  }
  // The calls above left their own paths here: once a/b and a/c are gone it names a/c, while what
  // can still fail is the removal of a itself, say because an entry was added since the listing.
  stuck = PathOf(name);
  return ::unlinkat(fd(), name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT;
}

}  // namespace zvldata
