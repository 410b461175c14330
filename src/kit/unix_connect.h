#pragma once

#include <string>

#include "kit/unique_fd.h"

namespace zvl {

// Connects to the Unix-domain stream socket at `path` (absolute, or
// relative to the working directory), giving up after `timeout` seconds
// when the listener's queue is full. The descriptor comes back blocking and
// close-on-exec, owned by `fd`. On a fault returns false with one line in
// `err` that names the path.
bool ConnectUnix(const std::string& path, double timeout, UniqueFd& fd, std::string& err);

}  // namespace zvl
