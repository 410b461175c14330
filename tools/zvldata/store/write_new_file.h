#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace zvldata {

// The file calls WriteNewFile makes, one by one, so a test can make any of
// them fail or stop the process there. Each acts as its POSIX namesake.
struct NewFileCalls {
  virtual ~NewFileCalls() = default;
  virtual int Open(const char* path, int flags, mode_t mode);
  virtual ssize_t Write(int fd, const void* bytes, size_t size);
  virtual int Fsync(int fd);
  virtual int Link(const char* from, const char* to);
  // rename that never replaces a file at `to` (EEXIST then), for a file
  // system without hard links: renameat2's RENAME_NOREPLACE, or where that
  // is missing too, a look first.
  virtual int Rename(const char* from, const char* to);
  virtual int Unlink(const char* path);
};

// Writes a file that must not exist yet: a temporary name beside `path`,
// synced, then linked to `path`, so a reader never sees it half written
// and a file already at `path` is never replaced (EEXIST then). On failure
// nothing new is left beside `path`. A killed run leaves at most its
// temporary file (a hidden name); the next write of `path` removes it.
bool WriteNewFile(const std::string& path, const std::string& bytes, std::string& error);
bool WriteNewFile(const std::string& path, const std::string& bytes, std::string& error,
                  NewFileCalls& calls);

// Removes from `folder` what killed writes left: the temporary names
// ".NAME.zvldata-PID" whose process is gone, for each NAME `mine` accepts.
void RemoveLeftovers(const std::string& folder, const std::function<bool(std::string_view)>& mine,
                     NewFileCalls& calls);

}  // namespace zvldata
