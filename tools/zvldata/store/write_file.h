#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "zvldata/base/folder.h"
#include "zvldata/store/place.h"

namespace zvldata {

enum class Replacing { kNever, kAlways };

// `bytes` as the file `name` in `folder` (0666 less the umask): written
// under a temporary name beside it with O_EXCL, synced, then linked
// (kNever: a file at `name` stays and the call fails with EEXIST) or
// renamed (kAlways) into place. A file system without hard links gets a
// move that never replaces either (Folder::Move). On failure nothing new
// is left; ESTALE when what stands at `name` then is not the file written
// (its temporary name was swapped meanwhile).
bool WriteFileIn(const Folder& folder, const std::string& name, const std::string& bytes,
                 Replacing replacing);

// Writes a file that must not exist yet (WriteFileIn, kNever), so a reader
// never sees it half written and a file already at `name` is never
// replaced (EEXIST then). What killed writes of `name` left beside it is
// removed first; a killed run leaves at most its temporary file (a hidden
// name). On failure nothing new is left, and `error` names the file the
// sysop knows, never the temporary one.
bool WriteNewFile(const Folder& folder, const std::string& name, const std::string& bytes,
                  std::string& error);

// Writes the file at `place` whole (WriteFileIn, kAlways), under the same
// lock beside it that a directory's replacement takes. What a killed run
// left beside it is removed first. On failure the file is as it was, and
// `error` names it as the sysop did.
bool WriteFileReplacing(const Place& place, const std::string& bytes, std::string& error);

// Removes from `folder` what killed writes left: the temporary names
// ".NAME.zvldata-PID" whose process is gone, for each NAME `mine` accepts.
void RemoveLeftovers(const Folder& folder, const std::function<bool(std::string_view)>& mine);

}  // namespace zvldata
