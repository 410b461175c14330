// A preloaded library for the tests of zvldata's durability: it writes one
// line for each sync, rename and link on a path under ZVL_TRACE_UNDER to
// the file ZVL_TRACE_FILE, in the order they are made, so a test can check
// that every file is synced before it is put in place and its folder after:
//   fsync PATH | rename FROM TO | exchange A B | link FROM TO
// Paths are absolute; a descriptor's path is the one the kernel gives it.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

namespace {

template <typename F>
F Real(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

std::string FdPath(int fd) {
  char link[64], target[4096];
  ::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

std::string AtPath(int dirfd, const char* path) {
  if (path == nullptr) return {};
  if (path[0] == '/') return path;
  std::string base;
  if (dirfd == AT_FDCWD) {
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd) != nullptr) base = cwd;
  } else {
    base = FdPath(dirfd);
  }
  return base + "/" + path;
}

bool Under(const std::string& path) {
  const char* under = ::getenv("ZVL_TRACE_UNDER");
  return under != nullptr && *under != '\0' && path.rfind(under, 0) == 0;
}

void Note(std::string_view call, const std::string& a, const std::string& b = {}) {
  if (!Under(a) && !Under(b)) return;
  const char* file = ::getenv("ZVL_TRACE_FILE");
  if (file == nullptr) return;
  const int saved = errno;
  std::string line = std::string(call) + " " + a + (b.empty() ? "" : " " + b) + "\n";
  const int fd = Real<int (*)(const char*, int, ...)>("open")(
      file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd >= 0) {
    (void)Real<ssize_t (*)(int, const void*, size_t)>("write")(fd, line.data(), line.size());
    Real<int (*)(int)>("close")(fd);
  }
  errno = saved;
}

}  // namespace

extern "C" {

int fsync(int fd) {
  const int result = Real<int (*)(int)>("fsync")(fd);
  if (result == 0) Note("fsync", FdPath(fd));
  return result;
}

int fdatasync(int fd) {
  const int result = Real<int (*)(int)>("fdatasync")(fd);
  if (result == 0) Note("fsync", FdPath(fd));
  return result;
}

int rename(const char* from, const char* to) {
  const int result = Real<int (*)(const char*, const char*)>("rename")(from, to);
  if (result == 0) Note("rename", AtPath(AT_FDCWD, from), AtPath(AT_FDCWD, to));
  return result;
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  const std::string a = AtPath(fromDir, from), b = AtPath(toDir, to);
  const int result =
      Real<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
  if (result == 0) Note("rename", a, b);
  return result;
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
  const std::string a = AtPath(fromDir, from), b = AtPath(toDir, to);
  const int result = Real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2")(
      fromDir, from, toDir, to, flags);
  if (result == 0) Note((flags & RENAME_EXCHANGE) != 0 ? "exchange" : "rename", a, b);
  return result;
}

int link(const char* from, const char* to) {
  const int result = Real<int (*)(const char*, const char*)>("link")(from, to);
  if (result == 0) Note("link", AtPath(AT_FDCWD, from), AtPath(AT_FDCWD, to));
  return result;
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  // An unnamed file (O_TMPFILE) is linked by its descriptor.
  const bool byFd = (flags & AT_EMPTY_PATH) != 0 && *from == '\0';
  const std::string a = byFd ? FdPath(fromDir) : AtPath(fromDir, from), b = AtPath(toDir, to);
  const int result = Real<int (*)(int, const char*, int, const char*, int)>("linkat")(
      fromDir, from, toDir, to, flags);
  if (result == 0) Note("link", a, b);
  return result;
}

}  // extern "C"
