#include "core/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/errors.h"

namespace zvl {
namespace {

class PosixFile final : public ReadFile {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override { close(fd_); }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  int Size(int64_t& size) override {
    struct stat st {};
    if (fstat(fd_, &st) != 0) return ErrorCodeFromErrno(errno);
    if (S_ISDIR(st.st_mode)) return err::kPathFileAccess;
    size = st.st_size;
    return 0;
  }

  int ReadAt(int64_t offset, char* buf, size_t len, size_t& got) override {
    got = 0;
    while (got < len) {
      const ssize_t n = pread(fd_, buf + got, len - got, offset + static_cast<int64_t>(got));
      if (n < 0) {
        if (errno == EINTR) continue;
        return ErrorCodeFromErrno(errno);
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    return 0;
  }

 private:
  int fd_;
};

}  // namespace

int PosixFileSystem::OpenRead(const std::string& name, std::unique_ptr<ReadFile>& file) {
  const std::string path = dir_.empty() ? name : dir_ + "/" + name;
  int fd;
  do {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return ErrorCodeFromErrno(errno);
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    return err::kPathFileAccess;
  }
  file = std::make_unique<PosixFile>(fd);
  return 0;
}

std::string PosixFileSystem::Where() const {
  if (!dir_.empty()) return dir_;
  char buf[4096];
  if (getcwd(buf, sizeof buf) != nullptr) return buf;
  return "the current directory";
}

}  // namespace zvl
