#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/unique_fd.h"

namespace zvldata {

// A folder opened once (O_DIRECTORY|O_NOFOLLOW), with the path it was
// opened by for messages. Every name is then looked up in this folder by
// its descriptor, so a folder another user may write cannot lead a step
// through a link, or a rename of the path, into a place of theirs
// choosing. Each call returns false (-1 for the counts) with errno set.
class Folder {
 public:
  Folder() = default;

  // `path` as a folder; a link as its last name is refused (ELOOP).
  bool Open(const std::string& path);
  // `name` in `parent`, never through a link.
  bool OpenIn(const Folder& parent, const std::string& name);

  bool valid() const { return fd_.valid(); }
  int fd() const { return fd_.get(); }
  const std::string& path() const { return path_; }
  // `name` in this folder as a path, for messages only.
  std::string PathOf(const std::string& name) const;

  // The names in the folder, sorted, without "." and "..".
  bool Entries(std::vector<std::string>& names) const;
  // `name` itself, a link as a link; false with ENOENT when it is not there.
  bool StatAt(const std::string& name, struct stat& st) const;
  bool Exists(const std::string& name) const;
  bool Stat(struct stat& st) const;

  bool MakeFolder(const std::string& name, mode_t mode) const;
  // Makes the folder its own owner, group and mode, through the open
  // descriptor: a link put in its place meanwhile is never touched.
  bool Chown(uid_t owner, gid_t group) const;
  bool Chmod(mode_t mode) const;
  bool Sync() const;

  // `bytes` as a new file `name` (0666 less the umask; O_EXCL), synced and
  // closed; on failure nothing is left at `name`.
  bool CreateFile(const std::string& name, const std::string& bytes) const;

  enum class Replacing { kNever, kAlways };
  // `bytes` as the file `name` (0666 less the umask): written under a
  // temporary name with O_EXCL, synced, then linked (kNever: a file at
  // `name` stays and the call fails with EEXIST) or renamed (kAlways) into
  // place. A file system without hard links gets a rename after a look.
  // On failure nothing new is left.
  bool WriteFile(const std::string& name, const std::string& bytes, Replacing replacing) const;

  // Gives `name` a second name `to` in `toFolder` (a hard link).
  bool LinkTo(const std::string& name, const Folder& toFolder, const std::string& to) const;
  // Swaps `a` and `b` in one step (renameat2 RENAME_EXCHANGE).
  bool Exchange(const std::string& a, const std::string& b) const;
  // Moves `name` to `to` in `toFolder`; never replaces what is there.
  bool Move(const std::string& name, const Folder& toFolder, const std::string& to) const;
  // renameat: for file systems that refuse the two above.
  bool Rename(const std::string& name, const std::string& to) const;

  // Removes the file or empty folder `name`; ENOENT counts as done.
  bool Remove(const std::string& name) const;
  // Removes `name` and all under it by descending through descriptors: a
  // link is removed as a link, never followed, and a folder of another
  // file system is left (EXDEV). Returns false at the first entry that
  // would not go, naming it in `stuck` (a path for messages).
  bool RemoveTree(const std::string& name, std::string& stuck) const;

 private:
  std::string path_;
  zvl::UniqueFd fd_;
};

// Writes all of `bytes` to `fd` through `write` (::write unless a test's),
// going on after EINTR and short writes; EIO for a write that makes none.
using WriteCall = std::function<ssize_t(int, const void*, size_t)>;
bool WriteAll(int fd, const std::string& bytes, const WriteCall& write = ::write);

}  // namespace zvldata
