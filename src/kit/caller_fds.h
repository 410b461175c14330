#pragma once

#include <sys/types.h>

#include <array>
#include <string>
#include <vector>

#include "kit/launch.h"

namespace zvl {

// What standard input, output and error are, asked once when the door
// starts: every later decision about who is on them reads it from here.
// The door never puts anything else at 0, 1 or 2 that was open then, so
// the answers hold for the run; a descriptor beyond them (a socket) is
// asked about when it comes up.
struct StdFds {
  struct Fd {
    bool open = false;
    bool terminal = false;  // asked of standard input and output only
    dev_t device = 0;
    ino_t inode = 0;
    bool null = false;  // standard input only: the null device, however it was reached
  };
  std::array<Fd, 3> fds;

  // fstat of 0, 1 and 2, isatty of 0 and 1, and stat of /dev/null when
  // standard input is a character device.
  static StdFds Now();
  const Fd& operator[](int fd) const { return fds[static_cast<size_t>(fd)]; }
  // Whether standard error is the same open file (device and inode) as one
  // of `callerFds`; a standard error that cannot be examined counts as one.
  bool StderrIsOneOf(const std::vector<int>& callerFds) const;
};

// The descriptors that reach the caller: diagnostics never go to a
// standard error that is one of them. They are what the door talks over;
// before the session is made, what the command line says it will talk over
// (the --socket descriptor, nothing yet for --connect, else standard input
// and output unless standard input is the null device). A terminal on standard input or output
// counts as well: a BBS that gives its door a pseudo-terminal shows it to the caller, or reads none
// of it, whatever the door talks over.
std::vector<int> CallerFds(const LaunchOptions& options, const StdFds& stdFds);
std::vector<int> CallerFds(const Session& session, const StdFds& stdFds);

// False, with one line in `err`, when the session would talk over a
// standard input that is the null device: nobody can be at the other end.
// A BBS runs its socket doors that way (WWIV does), so the line says which
// descriptor to pass with --socket when the drop file names one.
bool CallerCanBeThere(const Session& session, const StdFds& stdFds, std::string& err);

}  // namespace zvl
