#pragma once

#include <cstddef>
#include <string>

namespace zvldata {

// Reads a whole file. On failure returns false with errno's value in `error`;
// EFBIG when it holds more than `limit` bytes (it is read no further, so an
// endless device cannot fill memory).
bool ReadWholeFile(const std::string& path, std::string& bytes, int& error,
                   size_t limit = static_cast<size_t>(-1));
// The same for `name` in the folder open as `folder` (AT_FDCWD: the
// current one).
bool ReadWholeFileAt(int folder, const std::string& name, std::string& bytes, int& error,
                     size_t limit = static_cast<size_t>(-1));
// The same for an open descriptor (standard input), which is left open.
bool ReadWholeFd(int fd, std::string& bytes, int& error, size_t limit = static_cast<size_t>(-1));

}  // namespace zvldata
