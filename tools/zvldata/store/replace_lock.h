#pragma once

#include <functional>
#include <string>

namespace zvldata {

// An exclusive lock on replacing one name in one folder, held from Take()
// to destruction, so two zvldata runs never mix their writes. The lock is a
// file ".NAME.zvldata-lock" beside NAME, removed again on release; a run
// that is killed leaves it, and the next run takes it as usual.
class ReplaceLock {
 public:
  ReplaceLock() = default;
  ReplaceLock(const ReplaceLock&) = delete;
  ReplaceLock& operator=(const ReplaceLock&) = delete;
  ~ReplaceLock();

  // Waits until no other run holds the lock; calls `waiting` first when one
  // does. False with errno set when the lock file cannot be made.
  bool Take(const std::string& folder, const std::string& name,
            const std::function<void()>& waiting);

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace zvldata
