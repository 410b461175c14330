#pragma once

#include <string>
#include <vector>

namespace zvldata {

// `dir` and `name` with one slash between them.
std::string Join(const std::string& dir, const std::string& name);

// Writes `bytes` to a new file at `path` (0666 less the umask), syncs and
// closes it; on failure returns false with errno set and removes the file.
bool WriteNewFile(const std::string& path, const std::string& bytes);

// Syncs the folder at `path`, so the names in it last a crash.
bool SyncFolder(const std::string& path);

// Removes `path` and everything under it, never following a symbolic link.
// Returns false with errno set at the first entry that would not go.
bool RemoveTree(const std::string& path);

// Makes `dir` and the folders above it that are missing, top first, and
// lists the ones it made in `created`. The error names the path at fault.
bool MakeDirectories(const std::string& dir, std::vector<std::string>& created, std::string& error);

}  // namespace zvldata
