#pragma once

#include <string>

namespace zvl {

// `path` made absolute against the working directory ("./" dropped), so
// log lines name a file as the BBS's own log does. Left as given when the
// working directory is unknown.
std::string AbsolutePath(const std::string& path);

}  // namespace zvl
