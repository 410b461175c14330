#pragma once

#include <cstddef>
#include <string>

namespace zvldata {

// Reads a whole file the sysop named on the command line (a list, a
// NODES.csv): by its path, which may be a device, a pipe or /dev/stdin as
// any command's operand may. A file found in a folder another user may
// write is never read here but through Folder::OpenRegularFile. On failure
// returns false with errno's value in `error`; EFBIG when it holds more
// than `limit` bytes (it is read no further, so an endless device cannot
// fill memory).
bool ReadWholeFile(const std::string& path, std::string& bytes, int& error,
                   size_t limit = static_cast<size_t>(-1));
// The same for an open descriptor (standard input), which is left open.
bool ReadWholeFd(int fd, std::string& bytes, int& error, size_t limit = static_cast<size_t>(-1));

}  // namespace zvldata
