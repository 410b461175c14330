#include "zvldata/store/write_new_file.h"

#include <cerrno>
#include <cstring>

#include "zvldata/base/path.h"
#include "zvldata/store/folder.h"
#include "zvldata/store/sweep.h"

namespace zvldata {
namespace {

// The folder as the sysop named it, links they put in its path resolved
// once; the folder itself is then opened without following a link.
bool OpenNamed(const std::string& folder, Folder& opened) {
  const std::string real = RealPath(folder);
  return !real.empty() && opened.Open(real);
}

}  // namespace

void RemoveLeftovers(const std::string& folder, const std::function<bool(std::string_view)>& mine) {
  Folder opened;
  if (!OpenNamed(folder, opened)) return;
  // Not under a lock: only those whose process is gone.
  SweepStoppedWrites(opened, mine, false);
}

void RemoveLeftovers(const std::string& folder, const std::function<bool(std::string_view)>& mine,
                     NewFileCalls& /*unused*/) {
  RemoveLeftovers(folder, mine);
}

bool WriteNewFile(const std::string& path, const std::string& bytes, std::string& error) {
  std::string dir, name;
  Split(path, dir, name);
  // Messages name the file the user knows, never the hidden temporary one.
  auto fail = [&] {
    error = path + ": cannot write: " +
            (errno == ESTALE ? std::string("it was moved while it was written")
                             : std::string(std::strerror(errno)));
    return false;
  };
  Folder folder;
  if (!OpenNamed(dir, folder)) return fail();
  SweepStoppedWrites(
      folder, [&](std::string_view target) { return target == name; }, false);
  if (!folder.WriteFile(name, bytes, Folder::Replacing::kNever)) return fail();
  // The new name lasts only once the folder is synced too.
  (void)folder.Sync();
  return true;
}

bool WriteNewFile(const std::string& path, const std::string& bytes, std::string& error,
                  NewFileCalls& /*unused*/) {
  return WriteNewFile(path, bytes, error);
}

}  // namespace zvldata
