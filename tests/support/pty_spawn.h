#pragma once

#include <sys/types.h>
#include <termios.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace zvl::testing {

// Starts `program` with `args` on a fresh 80x25 pseudo-terminal, as a BBS
// would: default signal handling, the terminal as its standard streams.
// Sets `master` to our side (close-on-exec); returns the child's pid, or -1.
// `stderrFd` >= 0 becomes the child's standard error instead of the terminal;
// `env` entries (NAME=VALUE) are added to the child's environment; a
// non-empty `cwd` is its working directory. Each `inherit` pair {fd, n}
// leaves our `fd` open in the child as descriptor n (a BBS's socket); `modes`
// (when given) are the terminal's settings from the start, as a BBS sets them.
pid_t SpawnInPty(const std::string& program, const std::vector<std::string>& args, int& master,
                 int stderrFd = -1, const std::vector<std::string>& env = {},
                 const std::string& cwd = {}, const std::vector<std::pair<int, int>>& inherit = {},
                 const termios* modes = nullptr);

// Starts `argv` (argv[0] the program's path) without a terminal, as a BBS
// starts its socket doors: `in`, `out` and `err` become descriptors 0, 1
// and 2, each `inherit` pair {fd, n} stays open as n, `env` entries are
// added, a non-empty `cwd` is the working directory; default SIGPIPE.
pid_t SpawnPlain(const std::vector<std::string>& argv, int in, int out, int err,
                 const std::vector<std::pair<int, int>>& inherit = {},
                 const std::vector<std::string>& env = {}, const std::string& cwd = {});

// The exit status of child `pid`, or -1 when a signal ended it or it did not
// end within `timeout` seconds (it is then killed and reaped).
int WaitChildExit(pid_t pid, double timeout);

// Held around every fork of a test that starts doors from several threads:
// a child must not inherit another door's pty master before it is marked
// close-on-exec.
std::mutex& ForkLock();

// Seconds on the monotonic clock.
double MonotonicNow();

}  // namespace zvl::testing
