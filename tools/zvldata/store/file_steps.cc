#include "zvldata/store/file_steps.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "kit/unique_fd.h"

namespace zvldata {

namespace {

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string BesideName(const std::string& name, const std::string& what) {
  return "." + name + ".zvldata-" + what;
}

bool IsBesideName(const std::string& name, const std::string& entry, const std::string& what) {
  const std::string prefix = BesideName(name, what);
  if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) return false;
  return std::all_of(entry.begin() + static_cast<long>(prefix.size()), entry.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::string> Entries(const std::string& folder, bool* readable) {
  std::vector<std::string> names;
  DIR* listing = ::opendir(folder.c_str());
  if (readable != nullptr) *readable = listing != nullptr;
  if (listing != nullptr) {
    while (const dirent* entry = ::readdir(listing)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(listing);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool WriteSyncedFile(const std::string& path, const std::string& bytes) {
  // 0666 and the umask: a door running as another user must read these.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  int saved = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    ::unlink(path.c_str());
    errno = saved;
  }
  return ok;
}

bool SyncFolder(const std::string& path) {
  const zvl::UniqueFd folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return folder.valid() && ::fsync(folder.get()) == 0;
}

bool RemoveTree(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return ::unlink(path.c_str()) == 0 || errno == ENOENT;
  bool readable = false;
  const std::vector<std::string> names = Entries(path, &readable);
  if (!readable) return false;
  for (const std::string& name : names) {
    if (!RemoveTree(Join(path, name))) return false;
  }
  return ::rmdir(path.c_str()) == 0 || errno == ENOENT;
}

bool MakeDirectories(const std::string& dir, std::vector<std::string>& created,
                     std::string& error) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    error = dir + ": not a directory";
    return false;
  }
  // ENOTDIR: a file stands where a folder above should be; the walk up
  // names it.
  if (errno != ENOENT && errno != ENOTDIR) {
    error = dir + ": " + std::strerror(errno);
    return false;
  }
  std::string parent = dir;
  while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
  const size_t slash = parent.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    if (!MakeDirectories(parent.substr(0, slash), created, error)) return false;
  }
  if (::mkdir(dir.c_str(), 0777) == 0) {
    created.push_back(dir);
  } else if (errno != EEXIST) {
    error = dir + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace zvldata
