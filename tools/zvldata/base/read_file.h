#pragma once

#include <string>

namespace zvldata {

// Reads a whole file. On failure returns false with errno's value in `error`.
bool ReadWholeFile(const std::string& path, std::string& bytes, int& error);
// The same for an open descriptor (standard input), which is left open.
bool ReadWholeFd(int fd, std::string& bytes, int& error);

}  // namespace zvldata
