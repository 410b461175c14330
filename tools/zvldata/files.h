#pragma once

#include <string>

#include "zvldata/records.h"

namespace zvldata {

// Reads a whole file. On failure returns false with errno's value in `error`.
bool ReadWholeFile(const std::string& path, std::string& bytes, int& error);

// Writes every file to a temporary name in `dir` and only then renames them
// into place, so a door reading `dir` never sees a half-written file. On
// failure the temporary files are removed and nothing in `dir` has changed.
// Creates `dir` (one level) when it does not exist.
bool WriteDataFiles(const std::string& dir, const DataFiles& files, std::string& error);

// Writes one file the same way: a temporary name beside `path`, synced,
// then renamed over it. On failure `path` is as it was.
bool WriteFileReplacing(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace zvldata
