#include "zvldata/store/write_new_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "kit/unique_fd.h"
#include "zvldata/base/path.h"
#include "zvldata/store/beside_name.h"
#include "zvldata/store/folder.h"
#include "zvldata/store/sweep.h"

namespace zvldata {
int NewFileCalls::Open(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}
ssize_t NewFileCalls::Write(int fd, const void* bytes, size_t size) {
  return ::write(fd, bytes, size);
}
int NewFileCalls::Fsync(int fd) { return ::fsync(fd); }
int NewFileCalls::Link(const char* from, const char* to) { return ::link(from, to); }
int NewFileCalls::Rename(const char* from, const char* to) {
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return -1;
  // A window in which another writer could come first.
  if (::access(to, F_OK) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::rename(from, to);
}
int NewFileCalls::Unlink(const char* path) { return ::unlink(path); }

void RemoveLeftovers(const std::string& folder, const std::function<bool(std::string_view)>& mine,
                     NewFileCalls& calls) {
  Folder opened;
  if (!opened.Open(folder)) return;
  // Not under a lock: only those whose process is gone.
  for (const std::string& entry : StoppedWrites(opened, mine, false)) {
    calls.Unlink(Join(folder, entry).c_str());
  }
}

bool WriteNewFile(const std::string& path, const std::string& bytes, std::string& error) {
  NewFileCalls calls;
  return WriteNewFile(path, bytes, error, calls);
}

bool WriteNewFile(const std::string& path, const std::string& bytes, std::string& error,
                  NewFileCalls& calls) {
  std::string dir, name;
  Split(path, dir, name);
  const std::string temporary = Join(dir, OwnBesideName(name, BesideName::Kind::kTemp));
  RemoveLeftovers(
      dir, [&](std::string_view target) { return target == name; }, calls);
  // Messages name the file the user knows, never the hidden temporary one.
  auto fail = [&] {
    const int saved = errno;
    error = path + ": cannot write: " + std::strerror(saved);
    calls.Unlink(temporary.c_str());
    errno = saved;
    return false;
  };
  {
    // 0666 and the umask, as the door's own files.
    const zvl::UniqueFd file(
        calls.Open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file.valid()) {
      error = path + ": cannot write: " + std::strerror(errno);
      return false;
    }
    if (!WriteAll(
            file.get(), bytes,
            [&](int fd, const void* data, size_t size) { return calls.Write(fd, data, size); }) ||
        calls.Fsync(file.get()) != 0)
      return fail();
  }
  // link, unlike rename, refuses a name that is taken. A file system
  // without hard links (a FAT folder shared with a DOS mailer) gets a
  // rename that refuses it too.
  if (calls.Link(temporary.c_str(), path.c_str()) != 0) {
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return fail();
    if (calls.Rename(temporary.c_str(), path.c_str()) != 0) return fail();
  }
  calls.Unlink(temporary.c_str());
  // The new name lasts only once the folder is synced too.
  Folder folder;
  if (folder.Open(dir)) (void)folder.Sync();
  return true;
}

}  // namespace zvldata
