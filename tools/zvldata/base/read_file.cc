#include "zvldata/base/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zvldata {
namespace {

// Closes the descriptor however we leave.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

bool ReadAll(int fd, std::string& bytes, int& error) {
  bytes.clear();
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      return false;
    }
    if (n == 0) return true;
    bytes.append(buf, static_cast<size_t>(n));
  }
}

}  // namespace

bool ReadWholeFd(int fd, std::string& bytes, int& error) { return ReadAll(fd, bytes, error); }

bool ReadWholeFile(const std::string& path, std::string& bytes, int& error) {
  Descriptor file;
  file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file.fd < 0) {
    error = errno;
    return false;
  }
  // A folder opens but cannot be read (EISDIR).
  if (!ReadAll(file.fd, bytes, error)) return false;
  struct stat st {};
  if (::fstat(file.fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    error = EISDIR;
    return false;
  }
  return true;
}

}  // namespace zvldata
