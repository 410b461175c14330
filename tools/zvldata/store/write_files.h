#pragma once

#include <string>

namespace zvldata {

// Writes one file whole: a new file beside `path`, synced, then renamed
// over it, under the same lock beside `path` that a directory's
// replacement takes. What a killed run left beside `path` is removed first.
// On failure `path` is as it was, and `error` names `path`.
bool WriteFileReplacing(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace zvldata
