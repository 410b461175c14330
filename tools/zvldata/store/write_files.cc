#include "zvldata/store/write_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "zvldata/store/file_steps.h"
#include "zvldata/store/replace_lock.h"

namespace zvldata {
namespace {

// The ".NAME.zvldata-new-PID" files of runs that were stopped.
void RemoveLeftovers(const std::string& folder, const std::string& name) {
  for (const std::string& entry : Entries(folder)) {
    if (IsBesideName(name, entry, "new-")) ::unlink(Join(folder, entry).c_str());
  }
}

}  // namespace

bool WriteFileReplacing(const std::string& path, const std::string& bytes, std::string& error) {
  std::string folder, name;
  Split(path, folder, name);
  ReplaceLock lock;
  if (!lock.Take(folder, name, nullptr)) {
    error = path + ": cannot write: " + std::strerror(errno);
    return false;
  }
  RemoveLeftovers(folder, name);
  const std::string temporary = Join(folder, BesideName(name, "new-" + std::to_string(::getpid())));
  if (!WriteSyncedFile(temporary, bytes)) {
    error = path + ": cannot write: " + std::strerror(errno);
    return false;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    error = path + ": cannot write: " + std::strerror(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  // The new name lasts a crash only once the folder is synced; the file is
  // in place either way, so this is no failure.
  (void)SyncFolder(folder);
  return true;
}

}  // namespace zvldata
