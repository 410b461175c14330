#include "zvldata/store/write_new_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "kit/unique_fd.h"
#include "zvldata/base/path.h"
#include "zvldata/store/file_steps.h"

namespace zvldata {
namespace {

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

bool WriteAll(NewFileCalls& calls, int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = calls.Write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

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
  const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  const std::unique_ptr<DIR, DirCloser> listing(::opendir(dir.empty() ? "." : dir.c_str()));
  if (!listing) return;
  constexpr std::string_view kMark = ".zvldata-";
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string_view name = entry->d_name;
    const size_t mark = name.rfind(kMark);
    if (name.size() < 2 || name[0] != '.' || mark == std::string_view::npos || mark < 2) continue;
    const std::string_view digits = name.substr(mark + kMark.size());
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos ||
        !mine(name.substr(1, mark - 1))) {
      continue;
    }
    const pid_t pid = static_cast<pid_t>(std::stol(std::string(digits)));
    // Our own pid: a killed process that had it; this one writes one file
    // at a time.
    if (pid > 0 && (pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH))) {
      calls.Unlink((dir + std::string(name)).c_str());
    }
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
  const std::string temporary = Join(dir, BesideName(name, std::to_string(::getpid())));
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
    if (!WriteAll(calls, file.get(), bytes) || calls.Fsync(file.get()) != 0) return fail();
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
  (void)SyncFolder(dir);
  return true;
}

}  // namespace zvldata
