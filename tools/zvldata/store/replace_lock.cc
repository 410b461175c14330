#include "zvldata/store/replace_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <utility>

#include "zvldata/store/beside_name.h"

namespace zvldata {

ReplaceLock::~ReplaceLock() {
  // Removed while still held (fd_ closes after): a run waiting on this file
  // finds it gone from the folder and makes a fresh one, so no two runs
  // hold two files.
  if (fd_.valid()) folder_->Unlink(name_);
}

namespace {

volatile sig_atomic_t g_rang = 0;
void Rang(int) { g_rang = 1; }

// SIGALRM after `seconds`, interrupting a blocked flock (no SA_RESTART);
// the old handler is back when it goes.
class Alarm {
 public:
  explicit Alarm(long seconds) {
    g_rang = 0;
    struct sigaction ring {};
    ring.sa_handler = Rang;
    ::sigemptyset(&ring.sa_mask);
    ::sigaction(SIGALRM, &ring, &old_);
    ::alarm(static_cast<unsigned>(seconds));
  }
  ~Alarm() {
    ::alarm(0);
    ::sigaction(SIGALRM, &old_, nullptr);
  }
  Alarm(const Alarm&) = delete;
  Alarm& operator=(const Alarm&) = delete;
  bool rang() const { return g_rang != 0; }

 private:
  struct sigaction old_ {};
};

}  // namespace

pid_t FlockHolder(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return 0;
  // "1: FLOCK  ADVISORY  WRITE 1234 08:01:56789 0 EOF"; "-> " marks a waiter.
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string number, type, kind, mode, file;
    long pid = 0;
    fields >> number >> type;
    if (type == "->") continue;
    fields >> kind >> mode >> pid >> file;
    const size_t colon = file.rfind(':');
    if (type != "FLOCK" || colon == std::string::npos) continue;
    if (std::strtoull(file.c_str() + colon + 1, nullptr, 10) == st.st_ino) {
      return static_cast<pid_t>(pid);
    }
  }
  return 0;
}

ReplaceLock::Outcome ReplaceLock::Take(const Folder& folder, const std::string& name,
                                       long waitSeconds,
                                       const std::function<void(pid_t)>& waiting) {
  folder_ = &folder;
  name_ = Format({name, BesideName::Kind::kLock, 0});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
  bool told = false;
  using Clock = std::chrono::steady_clock;
  constexpr int kRemovals = 3;  // of another user's file at the lock's name
  for (int removed = 0;;) {
    struct stat there {};
    if (::geteuid() == 0 && folder.StatAt(name_, there) && there.st_uid != 0) {
      if (removed++ == kRemovals) return Outcome::kPutBack;
      stranger_ = there.st_uid;
      std::string stuck;
      // Only what was looked at: a file that took its place since is looked at again.
      if (!folder.RemoveTree(name_, stuck, &there) && errno != EBUSY && errno != ENOENT) {
        return Outcome::kFailed;
      }
      continue;
    }
    // Made here or found: one made here and never locked is removed again,
    // so a failed run leaves nothing behind.
    // flock needs no write access: read-only, so a lock file another user's
    // killed run left (root's sudo run, say) is taken as ours is. One found
    // goes through the checked open: a FIFO or a link in its place must not
    // hold the run or lead it elsewhere. Nothing is read from it.
    bool made = true;
    zvl::UniqueFd file(::openat(folder.fd(), name_.c_str(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_CREAT | O_EXCL,
                                0444));
    struct stat held {};
    if (file.valid()) {
      (void)::fchmod(file.get(), 0444);  // whatever the umask
      if (::fstat(file.get(), &held) != 0) return Outcome::kNotAFile;
    } else if (errno == EEXIST) {
      made = false;
      RegularFile found = folder.OpenRegularFile(name_, static_cast<size_t>(-1));
      if (found.refused == Refused::kLink || found.refused == Refused::kNotRegular) {
        return Outcome::kNotAFile;
      }
      if (!found.ok()) {
        if (found.error == ENOENT) continue;
        errno = found.error;
        return Outcome::kFailed;
      }
      file = std::move(found.fd);
      held = found.st;
    } else {
      return Outcome::kFailed;
    }
    const int fd = file.get();
    int locked = ::flock(fd, LOCK_EX | LOCK_NB);
    if (locked != 0 && errno == EWOULDBLOCK) {
      holder_ = FlockHolder(fd);
      if (!told && waiting) waiting(holder_);
      told = true;
      // Blocked in the kernel till the holder lets go or the alarm rings.
      const auto left = std::chrono::ceil<std::chrono::seconds>(deadline - Clock::now()).count();
      if (left > 0) {
        const Alarm alarm(left);
        while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR && !alarm.rang()) {
        }
      }
      if (locked != 0 && (left <= 0 || errno == EINTR)) return Outcome::kBusy;
    }
    if (locked != 0) {
      const int saved = errno;
      if (made) folder.Unlink(name_);
      errno = saved;
      return Outcome::kFailed;
    }
    // The holder before us removes the file as it lets go: ours only counts
    // when it is still the file at that name.
    struct stat named {};
    if (folder.StatAt(name_, named) && held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      fd_ = std::move(file);
      holder_ = 0;
      return Outcome::kTaken;
    }
  }
}

}  // namespace zvldata
