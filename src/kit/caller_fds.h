#pragma once

#include <string>
#include <vector>

#include "kit/launch.h"

namespace zvl {

// The descriptors that reach the caller: diagnostics never go to a
// standard error that is one of them. They are what the door talks over;
// before the session is made, what the command line says it will talk over
// (the --socket descriptor, nothing yet for --connect, else standard input
// and output unless standard input is the null device). A terminal on standard input or output
// counts as well: a BBS that gives its door a pseudo-terminal shows it to the caller, or reads none
// of it, whatever the door talks over.
std::vector<int> CallerFds(const LaunchOptions& options);
std::vector<int> CallerFds(const Session& session);

// False, with one line in `err`, when the session would talk over a
// standard input that is the null device: nobody can be at the other end.
// A BBS runs its socket doors that way (WWIV does), so the line says which
// descriptor to pass with --socket when the drop file names one.
bool CallerCanBeThere(const Session& session, std::string& err);

}  // namespace zvl
