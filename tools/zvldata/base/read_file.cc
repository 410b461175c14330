/*
 * Reads a descriptor or a named file to its end into a string, within a limit. Both entry points
 * share ReadAll; the one taking a path also opens and closes the file.
 */
#include "zvldata/base/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "kit/unique_fd.h"

namespace zvldata {
namespace {

bool ReadAll(int fd, std::string& bytes, int& error, size_t limit) {
  bytes.clear();
  struct stat st {};
  // The size just spares reallocations; the loop below decides how much is read and enforces the
  // limit.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) <= limit) {
    bytes.reserve(static_cast<size_t>(st.st_size));
  }
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      return false;
    }
    if (n == 0) return true;
    // Subtracting cannot wrap, as `bytes` never outgrows `limit`; adding could, with the default
    // limit. With limit 10 and 8 held, 2 more fit and 3 give EFBIG.
    if (static_cast<size_t>(n) > limit - bytes.size()) {
      error = EFBIG;
      return false;
    }
    bytes.append(buf, static_cast<size_t>(n));
  }
}

}  // namespace

bool ReadWholeFd(int fd, std::string& bytes, int& error, size_t limit) {
  return ReadAll(fd, bytes, error, limit);
}

bool ReadWholeFile(const std::string& path, std::string& bytes, int& error, size_t limit) {
  const zvl::UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.valid()) {
    error = errno;
    return false;
  }
  // A folder opens but cannot be read (EISDIR).
  if (!ReadAll(file.get(), bytes, error, limit)) return false;
  struct stat st {};
  if (::fstat(file.get(), &st) == 0 && S_ISDIR(st.st_mode)) {
    error = EISDIR;
    return false;
  }
  return true;
}

}  // namespace zvldata
