#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/unique_fd.h"

namespace zvldata {

// Whether a look or an open goes through a link as a name's last step.
enum class Links { kRefused, kFollowed };

// What the checked open (Folder::OpenRegularFile) says of a file.
enum class Refused { kNone, kFailed, kLink, kNotRegular, kTooLarge };

// A file opened by the checked open: its descriptor and its own status.
struct RegularFile {
  zvl::UniqueFd fd;
  struct stat st {};
  size_t maxBytes = 0;
  Refused refused = Refused::kNone;
  // errno's value for the refusal: the open's own (kFailed), ELOOP,
  // EISDIR for a folder and EINVAL for any other file that is not a
  // regular one, EFBIG.
  int error = 0;

  bool ok() const { return refused == Refused::kNone; }
  // The refusal in words, for a message after the file's path: the
  // system's for a failed open, "not a regular file: not read", ... Empty
  // for kTooLarge, which the caller names by what the file should be.
  std::string Why() const;
};

// Reads all of `file`: false with EFBIG once it holds more than its
// maxBytes (a file grown since it was opened).
bool ReadRegularFile(const RegularFile& file, std::string& bytes, int& error);

// A folder opened once, with the path it was opened by for messages. Every
// name is then looked up in this folder by its descriptor, so a folder
// another user may write cannot lead a step through a link, or a rename of
// the path, into a place of their choosing; and every file read through it
// comes from that one folder, even when another is swapped into its place
// meanwhile (as the next zvldata run does). Each call returns false with
// errno set.
class Folder {
 public:
  Folder() = default;
  // The folder open as `fd`, shown in messages as `path`.
  Folder(zvl::UniqueFd fd, std::string path);
  // As Open(path).
  explicit Folder(const std::string& path) { Open(path); }

  // `path` as the sysop named it, each link in it followed (it is theirs
  // to name): a folder to read from. One this user may only search is
  // opened for looking names up in, and read from as such.
  bool Open(const std::string& path);
  // `name` in `parent`, never through a link; shown as `shown`, or as
  // `name` in the parent's path.
  bool OpenIn(const Folder& parent, const std::string& name);
  bool OpenIn(const Folder& parent, const std::string& name, std::string shown);
  // The folder open as `same` (perhaps for looking names up in only),
  // opened again to list, lock, sync and change; shown as `path`.
  bool Reopen(const Folder& same, std::string path);

  bool valid() const { return fd_.valid(); }
  int fd() const { return fd_.get(); }
  const std::string& path() const { return path_; }
  // `name` in this folder as a path, for messages only.
  std::string PathOf(std::string_view name) const;

  // The names in the folder, sorted, without "." and "..".
  bool Entries(std::vector<std::string>& names) const;
  // `name` itself (a link as a link, unless `links` follows it); false
  // with ENOENT when it is not there.
  bool StatAt(const std::string& name, struct stat& st, Links links = Links::kRefused) const;
  bool Exists(const std::string& name) const;
  bool Stat(struct stat& st) const;

  // The one way zvldata opens a file that another user may have placed
  // (one found in a folder by its listing or by a name zvldata gives it):
  // looked at first, so a device is never opened and a FIFO never waited
  // on, then opened O_NOFOLLOW|O_NONBLOCK|O_NOCTTY|O_CLOEXEC and checked
  // again through its descriptor. Refused: a link (unless `links` follows
  // it), anything but a regular file, more than `maxBytes` (the descriptor
  // and status are kept then, for the caller's own checks first).
  RegularFile OpenRegularFile(const std::string& name, size_t maxBytes,
                              Links links = Links::kRefused) const;
  // `name` read whole through OpenRegularFile, links refused; errno's
  // value in `error` as RegularFile::error, or the folder's own when it
  // could not be opened (as a path through it would fail).
  bool Read(std::string_view name, std::string& bytes, int& error,
            size_t maxBytes = static_cast<size_t>(-1)) const;

  // Holds the folder for this run (a lock on its descriptor, no file of
  // its own): a second run holding it waits here, calling `waiting` once.
  // False when the other still holds it after `waitSeconds`. A file system
  // without locks holds nothing, and says yes.
  bool Hold(long waitSeconds, const std::function<void()>& waiting) const;

  bool MakeFolder(const std::string& name, mode_t mode) const;
  // Makes the folder its own owner, group and mode, through the open
  // descriptor: a link put in its place meanwhile is never touched.
  bool Chown(uid_t owner, gid_t group) const;
  bool Chmod(mode_t mode) const;
  bool Sync() const;

  // `bytes` as a new file `name` (0666 less the umask; O_EXCL), synced and
  // closed; on failure nothing is left at `name`. `made`, when given, gets
  // the new file's own stat.
  bool CreateFile(const std::string& name, const std::string& bytes,
                  struct stat* made = nullptr) const;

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
  // Removes the name `name` of a file or a link; never a folder.
  bool Unlink(const std::string& name) const;
  // Removes the empty folder `name`; never a file or a link.
  bool RemoveFolder(const std::string& name) const;
  // Removes `name` and all under it by descending through descriptors: a
  // link is removed as a link, never followed, and a folder of another
  // file system is left (EXDEV). Returns false at the first entry that
  // would not go, naming it in `stuck` (a path for messages). With `same`,
  // only when `name` is still that file or folder (EBUSY otherwise): one
  // another user put in its place since it was looked at stays theirs.
  bool RemoveTree(const std::string& name, std::string& stuck,
                  const struct stat* same = nullptr) const;

 private:
  std::string path_;
  zvl::UniqueFd fd_;
  int openError_ = 0;  // why the folder could not be opened
};

}  // namespace zvldata
