#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

#include "zvldata/base/folder.h"

namespace zvldata {

// How long a run waits for another that holds the lock, unless told.
constexpr long kDefaultLockWait = 600;

// An exclusive lock on replacing one name in one folder, held from Take()
// to destruction, so two zvldata runs never mix their writes. The lock is a
// file ".NAME.zvldata-lock" beside NAME, removed again on release; a run
// that is killed leaves it, and the next run takes it as usual.
class ReplaceLock {
 public:
  enum class Outcome { kTaken, kFailed, kNotAFile, kBusy, kPutBack };

  ReplaceLock() = default;
  ReplaceLock(const ReplaceLock&) = delete;
  ReplaceLock& operator=(const ReplaceLock&) = delete;
  ~ReplaceLock();

  // Waits at most `waitSeconds` while another run holds the lock, calling
  // `waiting` with the holder's pid (0 when unknown) first. kBusy when the
  // holder kept it that long (holder() names it); kNotAFile when something
  // other than a regular file has the lock's name (a FIFO would block the
  // open for ever); kFailed with errno set when it cannot be made or opened.
  // For root, a lock file (or anything) of another user's at the lock's
  // name is no lock of root's runs, which they could hold, or leave as a
  // FIFO, to stop every run: it is removed and root's own is made in its
  // place (stranger() names its owner); kPutBack when they put theirs
  // back each time it goes.
  Outcome Take(const Folder& folder, const std::string& name, long waitSeconds,
               const std::function<void(pid_t)>& waiting);

  pid_t holder() const { return holder_; }
  uid_t stranger() const { return stranger_; }

 private:
  const Folder* folder_ = nullptr;
  std::string name_;
  zvl::UniqueFd fd_;
  pid_t holder_ = 0;
  uid_t stranger_ = 0;
};

// The process holding a flock on the file open as `fd`, from /proc/locks;
// 0 when none is found.
pid_t FlockHolder(int fd);

}  // namespace zvldata
