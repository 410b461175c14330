#pragma once

#include <string>
#include <vector>

#include "zvldata/base/path.h"

namespace zvldata {

// The name of what zvldata keeps beside NAME in its folder while it
// replaces NAME: ".NAME.zvldata-" and `what`.
std::string BesideName(const std::string& name, const std::string& what);

// Whether `entry` is BesideName(name, what) followed by a process number:
// what a run of that process left beside NAME.
bool IsBesideName(const std::string& name, const std::string& entry, const std::string& what);

// The names in `folder`, sorted, without "." and ".."; none, with
// `*readable` false and errno set, when it cannot be read.
std::vector<std::string> Entries(const std::string& folder, bool* readable = nullptr);

// Writes `bytes` to a new file at `path` (0666 less the umask), syncs and
// closes it; on failure returns false with errno set and removes the file.
bool WriteSyncedFile(const std::string& path, const std::string& bytes);

// Syncs the folder at `path`, so the names in it last a crash.
bool SyncFolder(const std::string& path);

// Removes `path` and everything under it, never following a symbolic link.
// Returns false with errno set at the first entry that would not go.
bool RemoveTree(const std::string& path);

// Makes `dir` and the folders above it that are missing, top first, and
// lists the ones it made in `created`. The error names the path at fault.
bool MakeDirectories(const std::string& dir, std::vector<std::string>& created, std::string& error);

}  // namespace zvldata
