/*
 * Opens a folder once and reads files relative to its descriptor. The constructor does not report
 * a failed open; Read sees the invalid descriptor and goes by path instead, so the error comes
 * from that read.
 */
#include "zvldata/base/open_folder.h"

#include <fcntl.h>

#include <utility>

#include "zvldata/base/path.h"
#include "zvldata/base/read_file.h"

namespace zvldata {

// O_PATH: a folder the user may only search still serves.
OpenFolder::OpenFolder(std::string dir)
    : dir_(std::move(dir)),
      fd_(::open(dir_.empty() ? "." : dir_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}

std::string OpenFolder::PathOf(std::string_view name) const {
  return Join(dir_, std::string(name));
}

bool OpenFolder::Read(std::string_view name, std::string& bytes, int& error, size_t limit) const {
  if (!fd_.valid()) return ReadWholeFile(PathOf(name), bytes, error, limit);
  return ReadWholeFileAt(fd_.get(), std::string(name), bytes, error, limit);
}

}  // namespace zvldata
