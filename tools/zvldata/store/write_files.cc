#include "zvldata/store/write_files.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "zvldata/store/file_steps.h"
#include "zvldata/store/replace_lock.h"

namespace zvldata {
namespace {

// The ".NAME.zvldata-new-PID" files of runs that were stopped.
void RemoveLeftovers(const std::string& folder, const std::string& name) {
  const std::string prefix = BesideName(name, "new-");
  std::vector<std::string> leftovers;
  if (DIR* listing = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(listing)) {
      const std::string_view found = entry->d_name;
      if (found.substr(0, prefix.size()) != prefix || found.size() == prefix.size()) continue;
      if (found.substr(prefix.size()).find_first_not_of("0123456789") != std::string_view::npos) {
        continue;
      }
      leftovers.emplace_back(found);
    }
    ::closedir(listing);
  }
  for (const std::string& leftover : leftovers) ::unlink(Join(folder, leftover).c_str());
}

}  // namespace

bool WriteFileReplacing(const std::string& path, const std::string& bytes, std::string& error) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  ReplaceLock lock;
  if (!lock.Take(folder, name, nullptr)) {
    error = path + ": cannot write: " + std::strerror(errno);
    return false;
  }
  RemoveLeftovers(folder, name);
  const std::string temporary = Join(folder, BesideName(name, "new-" + std::to_string(::getpid())));
  if (!WriteNewFile(temporary, bytes)) {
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
