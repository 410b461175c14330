#pragma once

#include <string>
#include <vector>

#include "zvldata/format/records.h"

namespace zvldata {

// Writes every file to a temporary name in `dir` and only then renames them
// into place, so a door reading `dir` never sees a half-written file. On
// failure the temporary files are removed and nothing in `dir` has changed.
// Creates `dir` and any missing folders above it, like mkdir -p, and lists
// the ones it made in `created`.
bool WriteDataFiles(const std::string& dir, const DataFiles& files, std::string& error,
                    std::vector<std::string>* created = nullptr);

// Writes one file the same way: a temporary name beside `path`, synced,
// then renamed over it. On failure `path` is as it was.
bool WriteFileReplacing(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace zvldata
