#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace zvl::testing {

// Starts `program` with `args` on a fresh 80x25 pseudo-terminal, as a BBS
// would: default signal handling, the terminal as its standard streams.
// Sets `master` to our side (close-on-exec); returns the child's pid, or -1.
pid_t SpawnInPty(const std::string& program, const std::vector<std::string>& args, int& master);

// Seconds on the monotonic clock.
double MonotonicNow();

}  // namespace zvl::testing
