// A preloaded library for the tests of zvldata's writes: it counts the file
// calls on paths under ZVL_FAULT_UNDER (and on descriptors opened there),
// and at the ZVL_FAULT_AT'th call named ZVL_FAULT_CALL either fails it with
// ZVL_FAULT_ERRNO or, when ZVL_FAULT_KILL is set, kills the process as it
// stands. ZVL_FAULT_COUNT names a file that gets the count at exit, and
// ZVL_FAULT_NO_EXCHANGE makes renameat2 refuse RENAME_EXCHANGE as some file
// systems do. ZVL_FAULT_NO_SYNC makes fsync succeed without syncing, to
// keep hundreds of runs quick. The *at calls count by the path their
// folder descriptor was opened by: mkdirat as mkdir, unlinkat as unlink or
// rmdir, linkat as link, renameat (and renameat2 without flags) as rename,
// fchmod and fchown as chmod and chown. ZVL_FAULT_RUN, when set, is run by
// /bin/sh at that call instead (the call then goes ahead), for a test that
// must change a folder at one exact step.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>
#include <string_view>

namespace {

struct Settings {
  std::string_view under;
  std::string_view call;
  long at = 0;
  int error = EIO;
  bool kill = false;
  bool noExchange = false;
  bool noSync = false;
  const char* countFile = nullptr;
  const char* run = nullptr;
};

std::string_view Env(const char* name) {
  const char* value = ::getenv(name);
  return value != nullptr ? value : "";
}

const Settings& Config() {
  static const Settings settings = [] {
    Settings s;
    s.under = Env("ZVL_FAULT_UNDER");
    s.call = Env("ZVL_FAULT_CALL");
    if (const char* at = ::getenv("ZVL_FAULT_AT")) s.at = ::strtol(at, nullptr, 10);
    if (const char* e = ::getenv("ZVL_FAULT_ERRNO"))
      s.error = static_cast<int>(::strtol(e, nullptr, 10));
    s.kill = !Env("ZVL_FAULT_KILL").empty();
    s.noExchange = !Env("ZVL_FAULT_NO_EXCHANGE").empty();
    s.noSync = !Env("ZVL_FAULT_NO_SYNC").empty();
    s.countFile = ::getenv("ZVL_FAULT_COUNT");
    s.run = ::getenv("ZVL_FAULT_RUN");
    return s;
  }();
  return settings;
}

long g_count = 0;
std::array<bool, 4096> g_tracked{};

bool Under(const char* path) {
  const Settings& s = Config();
  return !s.under.empty() && path != nullptr &&
         std::string_view(path).substr(0, s.under.size()) == s.under;
}

// `path` as seen from the folder open as `dirfd`.
bool UnderAt(int dirfd, const char* path) {
  if (path == nullptr) return false;
  if (path[0] == '/' || dirfd == AT_FDCWD) return Under(path);
  char link[64];
  ::snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
  char folder[4096];
  const ssize_t n = ::readlink(link, folder, sizeof folder - 1);
  if (n <= 0) return false;
  std::string full(folder, static_cast<size_t>(n));
  full += '/';
  full += path;
  return Under(full.c_str());
}

// The test's command, without the shim or its settings.
void RunCommand(const char* command) {
  const pid_t child = ::fork();
  if (child == 0) {
    for (const char* name : {"LD_PRELOAD", "ZVL_FAULT_UNDER", "ZVL_FAULT_CALL", "ZVL_FAULT_AT",
                             "ZVL_FAULT_RUN", "ZVL_FAULT_COUNT", "ZVL_FAULT_KILL"}) {
      ::unsetenv(name);
    }
    ::execl("/bin/sh", "sh", "-c", command, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  if (child > 0) ::waitpid(child, &status, 0);
}

bool Tracked(int fd) {
  return fd >= 0 && static_cast<size_t>(fd) < g_tracked.size() && g_tracked[fd];
}

void Track(int fd, bool on) {
  if (fd >= 0 && static_cast<size_t>(fd) < g_tracked.size()) g_tracked[fd] = on;
}

// True when this call is to fail (errno set); kills instead when asked.
bool Strike(std::string_view name, bool counted) {
  const Settings& s = Config();
  if (!counted || name != s.call) return false;
  if (++g_count != s.at) return false;
  if (s.run != nullptr) {
    RunCommand(s.run);
    return false;
  }
  if (s.kill) ::kill(::getpid(), SIGKILL);
  errno = s.error;
  return true;
}

template <typename F>
F Real(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

struct CountAtExit {
  ~CountAtExit() {
    const char* file = Config().countFile;
    if (file == nullptr) return;
    if (FILE* out = ::fopen(file, "w")) {
      ::fprintf(out, "%ld\n", g_count);
      ::fclose(out);
    }
  }
} g_countAtExit;

int OpenCommon(const char* name, int dirfd, const char* path, int flags, mode_t mode) {
  const bool counted =
      UnderAt(dirfd, path) || (path != nullptr && path[0] != '/' && Tracked(dirfd));
  if (Strike("open", counted)) return -1;
  int fd;
  if (dirfd == AT_FDCWD && std::string_view(name) != "openat") {
    fd = Real<int (*)(const char*, int, ...)>(name)(path, flags, mode);
  } else {
    fd = Real<int (*)(int, const char*, int, ...)>(name)(dirfd, path, flags, mode);
  }
  if (counted) Track(fd, true);
  return fd;
}

mode_t ModeOf(int flags, va_list args) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  return OpenCommon("open", AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  return OpenCommon("open64", AT_FDCWD, path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  return OpenCommon("openat", dirfd, path, flags, mode);
}

ssize_t write(int fd, const void* data, size_t size) {
  if (Strike("write", Tracked(fd))) return -1;
  return Real<ssize_t (*)(int, const void*, size_t)>("write")(fd, data, size);
}

int fsync(int fd) {
  if (Strike("fsync", Tracked(fd))) return -1;
  if (Config().noSync) return 0;
  return Real<int (*)(int)>("fsync")(fd);
}

int close(int fd) {
  const bool counted = Tracked(fd);
  Track(fd, false);
  const int result = Real<int (*)(int)>("close")(fd);
  // The descriptor is gone either way, as with a real failing close.
  if (Strike("close", counted)) return -1;
  return result;
}

int flock(int fd, int operation) {
  if (Strike("flock", Tracked(fd))) return -1;
  return Real<int (*)(int, int)>("flock")(fd, operation);
}

int mkdir(const char* path, mode_t mode) {
  if (Strike("mkdir", Under(path))) return -1;
  return Real<int (*)(const char*, mode_t)>("mkdir")(path, mode);
}

int rmdir(const char* path) {
  if (Strike("rmdir", Under(path))) return -1;
  return Real<int (*)(const char*)>("rmdir")(path);
}

int unlink(const char* path) {
  if (Strike("unlink", Under(path))) return -1;
  return Real<int (*)(const char*)>("unlink")(path);
}

int link(const char* from, const char* to) {
  if (Strike("link", Under(from) || Under(to))) return -1;
  return Real<int (*)(const char*, const char*)>("link")(from, to);
}

int chmod(const char* path, mode_t mode) {
  if (Strike("chmod", Under(path))) return -1;
  return Real<int (*)(const char*, mode_t)>("chmod")(path, mode);
}

int chown(const char* path, uid_t owner, gid_t group) {
  if (Strike("chown", Under(path))) return -1;
  return Real<int (*)(const char*, uid_t, gid_t)>("chown")(path, owner, group);
}

int rename(const char* from, const char* to) {
  if (Strike("rename", Under(from) || Under(to))) return -1;
  return Real<int (*)(const char*, const char*)>("rename")(from, to);
}

int mkdirat(int dirfd, const char* path, mode_t mode) {
  if (Strike("mkdir", UnderAt(dirfd, path))) return -1;
  return Real<int (*)(int, const char*, mode_t)>("mkdirat")(dirfd, path, mode);
}

int unlinkat(int dirfd, const char* path, int flags) {
  if (Strike((flags & AT_REMOVEDIR) != 0 ? "rmdir" : "unlink", UnderAt(dirfd, path))) return -1;
  return Real<int (*)(int, const char*, int)>("unlinkat")(dirfd, path, flags);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  if (Strike("link", UnderAt(fromDir, from) || UnderAt(toDir, to))) return -1;
  return Real<int (*)(int, const char*, int, const char*, int)>("linkat")(fromDir, from, toDir, to,
                                                                          flags);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  if (Strike("rename", UnderAt(fromDir, from) || UnderAt(toDir, to))) return -1;
  return Real<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
}

int fchmod(int fd, mode_t mode) {
  if (Strike("chmod", Tracked(fd))) return -1;
  return Real<int (*)(int, mode_t)>("fchmod")(fd, mode);
}

int fchown(int fd, uid_t owner, gid_t group) {
  if (Strike("chown", Tracked(fd))) return -1;
  return Real<int (*)(int, uid_t, gid_t)>("fchown")(fd, owner, group);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
  if (Config().noExchange && (flags & RENAME_EXCHANGE) != 0) {
    errno = EINVAL;
    return -1;
  }
  if (Strike(flags == 0 ? "rename" : "renameat2", UnderAt(fromDir, from) || UnderAt(toDir, to))) {
    return -1;
  }
  return Real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2")(
      fromDir, from, toDir, to, flags);
}

}  // extern "C"
