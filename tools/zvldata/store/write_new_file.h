#pragma once

#include <string>

namespace zvldata {

// Writes a file that must not exist yet: a temporary name beside `path`,
// synced, then linked to `path`, so a reader never sees it half written
// and a file already at `path` is never replaced (EEXIST then). On failure
// nothing new is left beside `path`.
bool WriteNewFile(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace zvldata
