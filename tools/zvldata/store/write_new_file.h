#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zvldata {

// Once the file calls a test made fail one by one; the preloaded fault
// shim does that on the real program now. Empty, and ignored, for callers
// that still pass one.
struct NewFileCalls {};

// Writes a file that must not exist yet: a temporary name beside `path`,
// synced, then linked to `path`, so a reader never sees it half written
// and a file already at `path` is never replaced (EEXIST then). The folder
// is opened once and every step works on its descriptor, so a link put in
// the folder by another user is never followed. On failure nothing new is
// left beside `path`. A killed run leaves at most its temporary file (a
// hidden name); the next write of `path` removes it.
bool WriteNewFile(const std::string& path, const std::string& bytes, std::string& error);
bool WriteNewFile(const std::string& path, const std::string& bytes, std::string& error,
                  NewFileCalls& unused);

// Removes from `folder` what killed writes left: the temporary names
// ".NAME.zvldata-PID" whose process is gone, for each NAME `mine` accepts.
void RemoveLeftovers(const std::string& folder, const std::function<bool(std::string_view)>& mine);
void RemoveLeftovers(const std::string& folder, const std::function<bool(std::string_view)>& mine,
                     NewFileCalls& unused);

}  // namespace zvldata
