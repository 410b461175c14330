#include "core/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/errors.h"

namespace zvl {
namespace {

// The folder is only a place to open names in: search permission is all it
// needs, as for a path.
#ifdef O_PATH
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// Tries at holding a folder that is being replaced while it is opened.
constexpr int kHoldTries = 3;

// A directory opens read-only but is no data file.
constexpr FileStatus kIsDirectory{err::kPathFileAccess, EISDIR};
// Nor is a FIFO or a device: the door reads records at offsets.
constexpr FileStatus kNotAPlainFile{err::kPathFileAccess, EINVAL};

class PosixFile final : public ReadFile {
 public:
  explicit PosixFile(std::shared_ptr<UniqueFd> fd) : fd_(std::move(fd)) {}

  FileStatus Size(int64_t& size) override {
    struct stat st {};
    if (fstat(fd_->get(), &st) != 0) return FileStatus::FromErrno(errno);
    if (S_ISDIR(st.st_mode)) return kIsDirectory;
    size = st.st_size;
    return {};
  }

  FileStatus ReadAt(int64_t offset, char* buf, size_t len, size_t& got) override {
    got = 0;
    while (got < len) {
      const ssize_t n = pread(fd_->get(), buf + got, len - got, offset + static_cast<int64_t>(got));
      if (n < 0) {
        if (errno == EINTR) continue;
        return FileStatus::FromErrno(errno);
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    return {};
  }

 private:
  // Shared with the file system that holds it: pread keeps no offset, so
  // any number of readers can use one descriptor.
  std::shared_ptr<UniqueFd> fd_;
};

// Opens `name` read-only in `at`; a directory, FIFO or device is refused.
// Without blocking: a FIFO in a file's place would hold the door at start-up
// for good.
FileStatus OpenFile(int at, const std::string& name, std::shared_ptr<UniqueFd>& out) {
  int fd;
  do {
    fd = openat(at, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return FileStatus::FromErrno(errno);
  auto owned = std::make_shared<UniqueFd>(fd);
  struct stat st {};
  if (fstat(fd, &st) == 0) {
    if (S_ISDIR(st.st_mode)) return kIsDirectory;
    if (!S_ISREG(st.st_mode)) return kNotAPlainFile;
  }
  out = std::move(owned);
  return {};
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

FileStatus FileStatus::FromErrno(int errnoValue) {
  return {ErrorCodeFromErrno(errnoValue), errnoValue};
}

bool FileSystem::SizeOf(const std::string& name, int64_t& size) {
  std::unique_ptr<ReadFile> file;
  return OpenRead(name, file).code == 0 && file->Size(size).code == 0;
}

const PosixFileSystem::Held* PosixFileSystem::Find(const std::string& name) const {
  for (const Held& h : held_) {
    if (h.name == name) return &h;
  }
  return nullptr;
}

bool PosixFileSystem::HoldOnce(std::span<const std::string_view> names) {
  held_.clear();
  folder_.Reset();
  const std::string path = dir_.empty() ? "." : dir_;
  int fd;
  do {
    fd = open(path.c_str(), kFolderFlags);
  } while (fd < 0 && errno == EINTR);
  const int folderErrno = fd < 0 ? errno : 0;
  folder_ = UniqueFd(fd);
  if (folderOpened_) folderOpened_();
  bool anyFailed = false;
  bool anyMissing = false;
  for (const std::string_view n : names) {
    Held h{std::string(n), nullptr, {}, {}};
    // Without the folder each name fails as its path's open would.
    h.failed = folderErrno != 0 ? FileStatus::FromErrno(folderErrno)
                                : OpenFile(folder_.get(), h.name, h.fd);
    anyFailed = anyFailed || h.failed.code != 0;
    anyMissing = anyMissing || h.failed.sysErrno == ENOENT;
    held_.push_back(std::move(h));
  }
  if (!folder_.valid()) return true;
  if (anyFailed) {
    // A folder deleted, or another moved into its place, while the names
    // were being opened: the files may be half of each. Try again.
    struct stat held {};
    struct stat now {};
    if (fstat(folder_.get(), &held) == 0 &&
        (held.st_nlink == 0 || stat(path.c_str(), &now) != 0 || !SameFile(held, now))) {
      return false;
    }
  }
  if (anyMissing) {
    const int readable = openat(folder_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = readable < 0 ? nullptr : fdopendir(readable);
    if (listing == nullptr && readable >= 0) close(readable);
    while (listing != nullptr) {
      const dirent* entry = readdir(listing);
      if (entry == nullptr) break;
      for (Held& h : held_) {
        if (h.failed.sysErrno == ENOENT && strcasecmp(h.name.c_str(), entry->d_name) == 0) {
          h.otherCase = entry->d_name;
        }
      }
    }
    if (listing != nullptr) closedir(listing);
  }
  return true;
}

void PosixFileSystem::Hold(std::span<const std::string_view> names) {
  for (int i = 1; i < kHoldTries; ++i) {
    if (HoldOnce(names)) return;
  }
  HoldOnce(names);
}

FileStatus PosixFileSystem::OpenRead(const std::string& name, std::unique_ptr<ReadFile>& file) {
  std::shared_ptr<UniqueFd> fd;
  if (const Held* h = Find(name)) {
    if (h->failed.code != 0) return h->failed;
    fd = h->fd;
  } else if (folder_.valid()) {
    if (const FileStatus s = OpenFile(folder_.get(), name, fd); s.code != 0) return s;
  } else {
    const std::string path = dir_.empty() ? name : dir_ + "/" + name;
    if (const FileStatus s = OpenFile(AT_FDCWD, path, fd); s.code != 0) return s;
  }
  file = std::make_unique<PosixFile>(std::move(fd));
  return {};
}

bool PosixFileSystem::SizeOf(const std::string& name, int64_t& size) {
  const Held* h = Find(name);
  if (h == nullptr) return FileSystem::SizeOf(name, size);
  struct stat st {};
  if (h->failed.code != 0 || fstat(h->fd->get(), &st) != 0) return false;
  size = st.st_size;
  return true;
}

std::string PosixFileSystem::Where() const {
  if (!dir_.empty()) return dir_;
  char buf[4096];
  if (getcwd(buf, sizeof buf) != nullptr) return buf;
  return "the current directory";
}

std::string PosixFileSystem::PathOf(const std::string& name) const {
  std::string where = Where();
  if (where.empty() || where.back() != '/') where += '/';
  return where + name;
}

std::string PosixFileSystem::OtherCase(const std::string& name) const {
  const Held* h = Find(name);
  return h == nullptr ? std::string() : h->otherCase;
}

}  // namespace zvl
